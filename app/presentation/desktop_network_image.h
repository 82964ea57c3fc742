#pragma once

#include "core/network/http_client.h"

#include <QCache>
#include <QImage>
#include <QObject>
#include <QQuickAsyncImageProvider>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace corvantix {

// A picture on the network, shown through the application's own HTTP stack
// (its proxy rule, retries and, for the service's own pictures, the sign-in)
// rather than the toolkit's plain loader.
class DesktopNetworkImage {
 public:
  // The provider's name in "image://<name>/…".
  static constexpr const char* kProvider = "net";

  explicit DesktopNetworkImage(QString url) : url_(std::move(url)) {}
  [[nodiscard]] const QString& url() const { return url_; }
  // The source an Image item is given; empty for an empty URL.
  [[nodiscard]] QString source() const;
  // The URL a provider id stands for.
  static QString urlFromId(const QString& id);
  [[nodiscard]] QString toString() const { return QStringLiteral("DesktopNetworkImage(\"") + url_ + "\")"; }
  friend bool operator==(const DesktopNetworkImage&, const DesktopNetworkImage&) = default;

 private:
  QString url_;
};

inline size_t qHash(const DesktopNetworkImage& image, size_t seed = 0) { return qHash(image.url(), seed); }

class NetworkImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The headers of a picture request: the sign-in goes only to the service's
// own origin (scheme, host and port of `serviceBase`), never to another host
// a listed URL might name.
QList<QPair<QByteArray, QByteArray>> imageRequestHeaders(const QUrl& url, const QString& serviceBase,
                                                         const std::optional<QString>& token);

// Whether `bytes` are a picture the decoders know, and all of it (a JPEG or
// PNG cut off in transfer is not).
bool looksLikeWholePicture(const QByteArray& bytes);

// `bytes` decoded as a picture no wider than `requested` (and no taller, when
// a height is given), keeping its proportions; a picture already smaller is
// not enlarged. Throws NetworkImageError when the bytes are not a picture.
QImage decodeImage(const QByteArray& bytes, QSize requested, const QString& url);

// Fetches pictures, keeping the most recent bytes in a bounded cache so the
// thumbnail and the larger preview of one screenshot are fetched once; the
// cache is emptied when the sign-in changes. Lives on the application's
// thread.
class NetworkImageLoader final : public QObject {
  Q_OBJECT

 public:
  struct Signing {
    std::function<QString()> serviceBase;
    std::function<std::optional<QString>()> token;
  };
  // Enough for the pictures around the one being looked at.
  static constexpr qsizetype kCacheBytes = 8 * 1024 * 1024;

  NetworkImageLoader(std::unique_ptr<HttpClient> http, Signing signing, qsizetype cacheBytes = kCacheBytes,
                     QObject* parent = nullptr);
  ~NetworkImageLoader() override;

  // The picture's bytes. Throws NetworkImageError for an answer that is not
  // a picture, and the HTTP stack's own errors when the server is not reached.
  QCoro::Task<QByteArray> fetch(QString url);
  [[nodiscard]] qsizetype cachedBytes() const { return cache_.totalCost(); }

 private:
  std::unique_ptr<HttpClient> http_;
  Signing signing_;
  // Pictures fetched with this sign-in.
  QCache<QString, QByteArray> cache_;
  std::optional<QString> cacheToken_;
};

// The image provider QML sees as "image://net/": the fetch on the loader's
// thread, the decoding on a worker thread, at the size the item asks for.
class DesktopNetworkImageProvider final : public QQuickAsyncImageProvider {
 public:
  explicit DesktopNetworkImageProvider(std::shared_ptr<NetworkImageLoader> loader) : loader_(std::move(loader)) {}
  QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

 private:
  std::shared_ptr<NetworkImageLoader> loader_;
};

}  // namespace corvantix
