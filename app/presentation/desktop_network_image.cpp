#include "presentation/desktop_network_image.h"

#include "core/async/run_detached.h"
#include "core/logging/log.h"
#include "core/network/attendance_api_config.h"

#include <QBuffer>
#include <QImageReader>
#include <QMutex>
#include <QQuickTextureFactory>
#include <QThreadPool>
#include <QUrl>

#include <atomic>

namespace corvantix {
namespace {

// Never decode larger than this, whatever is asked: a hostile or broken
// answer claiming 60000 × 60000 pixels must not take gigabytes.
constexpr int kLargestSide = 8192;

// What a response and the work done for it share. The response may be
// deleted by the toolkit (its engine going away) while the work runs, so the
// work reaches it only through here, under the lock.
struct Pending {
  QMutex lock;
  class Response* response = nullptr;
  std::atomic<bool> cancelled = false;
};

class Response final : public QQuickImageResponse {
 public:
  explicit Response(std::shared_ptr<Pending> pending) : pending_(std::move(pending)) {
    QMutexLocker guard(&pending_->lock);
    pending_->response = this;
  }
  ~Response() override {
    QMutexLocker guard(&pending_->lock);
    pending_->response = nullptr;
  }

  QQuickTextureFactory* textureFactory() const override {
    QMutexLocker guard(&pending_->lock);
    return QQuickTextureFactory::textureFactoryForImage(image_);
  }
  QString errorString() const override {
    QMutexLocker guard(&pending_->lock);
    return error_;
  }
  void cancel() override { pending_->cancelled = true; }

  // Called with the lock held. The signal goes out from the response's own
  // thread, after the toolkit has connected to it: a picture that fails at
  // once must not finish before anyone listens.
  void finish(QImage image, QString error) {
    image_ = std::move(image);
    error_ = std::move(error);
    QMetaObject::invokeMethod(this, &QQuickImageResponse::finished, Qt::QueuedConnection);
  }

 private:
  std::shared_ptr<Pending> pending_;
  QImage image_;
  QString error_;
};

void deliver(const std::shared_ptr<Pending>& pending, QImage image, QString error) {
  QMutexLocker guard(&pending->lock);
  if (pending->response != nullptr) pending->response->finish(std::move(image), std::move(error));
}

// One decoding thread: a page of thumbnails decodes in well under a second,
// and each further thread would keep a heap of its own (measured: 4 MiB
// more after scrolling through 2,000 screenshots with the shared pool).
QThreadPool& decoder() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(1);
    p->setObjectName(QStringLiteral("picture decoder"));
    return p;
  }();
  return *pool;
}

QCoro::Task<> loadAndDecode(std::shared_ptr<NetworkImageLoader> loader, std::shared_ptr<Pending> pending, QString url,
                            QSize requestedSize) {
  if (pending->cancelled) {
    deliver(pending, {}, QStringLiteral("cancelled"));
    co_return;
  }
  QByteArray bytes;
  try {
    bytes = co_await loader->fetch(url);
  } catch (const std::exception& e) {
    qCInfo(lcHttp) << "picture not loaded:" << e.what();
    deliver(pending, {}, QString::fromUtf8(e.what()) + QStringLiteral("\nURL: ") + url);
    co_return;
  }
  if (pending->cancelled) {
    deliver(pending, {}, QStringLiteral("cancelled"));
    co_return;
  }
  decoder().start([pending, bytes = std::move(bytes), url, requestedSize] {
    try {
      deliver(pending, decodeImage(bytes, requestedSize, url), {});
    } catch (const std::exception& e) {
      qCInfo(lcHttp) << "picture not decoded:" << e.what();
      deliver(pending, {}, QString::fromUtf8(e.what()) + QStringLiteral("\nURL: ") + url);
    }
  });
}

QString originOf(const QUrl& url) {
  return url.scheme().toLower() + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':') +
         QString::number(url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80));
}

}  // namespace

QString DesktopNetworkImage::source() const {
  if (url_.trimmed().isEmpty()) return {};
  // The whole URL as one path segment, so the toolkit's URL handling cannot
  // change its query or its escapes on the way to the provider.
  return QStringLiteral("image://%1/").arg(QLatin1String(kProvider)) +
         QString::fromLatin1(QUrl::toPercentEncoding(url_.trimmed()));
}

QString DesktopNetworkImage::urlFromId(const QString& id) { return QUrl::fromPercentEncoding(id.toLatin1()); }

QList<QPair<QByteArray, QByteArray>> imageRequestHeaders(const QUrl& url, const QString& serviceBase,
                                                         const std::optional<QString>& token) {
  QList<QPair<QByteArray, QByteArray>> headers{{QByteArray("Accept"), QByteArray("image/*")}};
  const QUrl base(serviceBase);
  // Only to the service's own origin, and never in the clear.
  if (token && !token->isEmpty() && base.isValid() && !base.host().isEmpty() && originOf(url) == originOf(base) &&
      !AttendanceApiConfig::refusalFor(serviceBase)) {
    headers.append({QByteArray("Authorization"), "Bearer " + token->toUtf8()});
  }
  return headers;
}

bool looksLikeWholePicture(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  if (!QImageReader(&buffer).canRead()) return false;
  // The decoders draw a cut-off JPEG or PNG with its missing part grey and
  // only warn; a cut-off transfer is a failed picture, not a grey one. A
  // JPEG ends with its end-of-image marker, perhaps followed by padding; a
  // PNG with its IEND chunk.
  QByteArray tail = bytes.right(64);
  while (!tail.isEmpty() && (tail.back() == '\0' || QChar::isSpace(static_cast<uchar>(tail.back())))) tail.chop(1);
  if (bytes.startsWith("\xff\xd8")) return tail.endsWith("\xff\xd9");
  if (bytes.startsWith("\x89PNG")) return tail.contains("IEND");
  return true;
}

QImage decodeImage(const QByteArray& bytes, QSize requested, const QString& url) {
  if (!looksLikeWholePicture(bytes)) throw NetworkImageError(("Image could not be decoded: " + url).toStdString());
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) {
    throw NetworkImageError(("Image could not be decoded: " + url).toStdString());
  }
  // A turned photo reports its stored size: compare the shown one.
  const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
  QSize shown = turned ? size.transposed() : size;
  QSize bound(requested.width() > 0 ? requested.width() : kLargestSide,
              requested.height() > 0 ? requested.height() : kLargestSide);
  bound = bound.boundedTo(QSize(kLargestSide, kLargestSide));
  if (shown.width() > bound.width() || shown.height() > bound.height()) {
    shown = shown.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    reader.setScaledSize(turned ? shown.transposed() : shown);
  }
  QImage image = reader.read();
  if (image.isNull()) {
    throw NetworkImageError(("Image could not be decoded: " + url + " (" + reader.errorString() + ")").toStdString());
  }
  return image;
}

NetworkImageLoader::NetworkImageLoader(std::unique_ptr<HttpClient> http, Signing signing, qsizetype cacheBytes,
                                       QObject* parent)
    : QObject(parent), http_(std::move(http)), signing_(std::move(signing)), cache_(cacheBytes) {}

NetworkImageLoader::~NetworkImageLoader() = default;

QCoro::Task<QByteArray> NetworkImageLoader::fetch(QString url) {
  // Another sign-in: another user's pictures are not served from memory.
  const std::optional<QString> token = signing_.token();
  if (token != cacheToken_) {
    cache_.clear();
    cacheToken_ = token;
  }
  if (const QByteArray* cached = cache_.object(url)) co_return QByteArray(*cached);
  HttpRequest request;
  request.url = QUrl(url);
  if (!request.url.isValid() ||
      (request.url.scheme() != QLatin1String("http") && request.url.scheme() != QLatin1String("https"))) {
    throw NetworkImageError(("Image request failed (not a web address): " + url).toStdString());
  }
  request.headers = imageRequestHeaders(request.url, signing_.serviceBase(), token);
  const HttpResponse response = co_await http_->send(std::move(request));
  if (response.status != 200) {
    throw NetworkImageError(
        QStringLiteral("Image request failed (%1): %2").arg(response.status).arg(url).toStdString());
  }
  if (response.body.isEmpty()) throw NetworkImageError(("Image request returned no bytes: " + url).toStdString());
  // Bytes larger than the whole cache are not kept (QCache would drop them).
  // Only pictures are kept: a sign-in page answered with 200 must not stand
  // in for the picture on the next try.
  // Kept only for the sign-in that asked: another may have begun while this
  // answer was on its way, and its user must not be shown this picture.
  if (signing_.token() == token && cacheToken_ == token && looksLikeWholePicture(response.body))
    cache_.insert(url, new QByteArray(response.body), response.body.size());
  co_return response.body;
}

QQuickImageResponse* DesktopNetworkImageProvider::requestImageResponse(const QString& id, const QSize& requestedSize) {
  auto pending = std::make_shared<Pending>();
  auto* response = new Response(pending);
  const QString url = DesktopNetworkImage::urlFromId(id);
  std::shared_ptr<NetworkImageLoader> loader = loader_;
  // The toolkit asks from its own threads; the HTTP stack lives on the
  // application's.
  QMetaObject::invokeMethod(
      loader.get(),
      [loader, pending, url, requestedSize] {
        runDetached(loadAndDecode(loader, pending, url, requestedSize), lcHttp(), QStringLiteral("picture"));
      },
      Qt::QueuedConnection);
  return response;
}

}  // namespace corvantix
