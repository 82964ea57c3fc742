// Pictures through the application's own HTTP stack, against the stand-in:
// the sign-in only to the service's origin, decoding at the size shown,
// every bad answer a failed picture, and one fetch for the thumbnail and the
// preview of a screenshot.
#include "core/network/qt_http_client.h"
#include "data/datasources/remote/desktop_tracking_api_client.h"
#include "flaky_http_server.h"
#include "in_memory_credential_store.h"
#include "in_memory_preferences_store.h"
#include "presentation/desktop_network_image.h"
#include "standin_process.h"
#include "standin_screenshots.h"
#include "standin_sign_in.h"

#include <QDeadlineTimer>
#include <QJsonObject>
#include <QQuickTextureFactory>

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>

namespace corvantix {
namespace {

using testing::runToCompletion;

TEST(NetworkImageRulesTest, TheSignInGoesOnlyToTheServicesOrigin) {
  const QString base = "https://attendance.example/production/api/application/";
  struct Case {
    const char* url;
    bool signed_;
  };
  for (const Case& c :
       {Case{"https://attendance.example/production/api/application/x/1/image", true},
        Case{"https://ATTENDANCE.example:443/files/1.jpg", true}, Case{"http://attendance.example/files/1.jpg", false},
        Case{"https://attendance.example:8443/files/1.jpg", false}, Case{"https://cdn.example/files/1.jpg", false},
        Case{"https://attendance.example.evil.test/1.jpg", false}}) {
    const auto headers = imageRequestHeaders(QUrl(c.url), base, QStringLiteral("tok-9"));
    const bool sent = headers.contains(qMakePair(QByteArray("Authorization"), QByteArray("Bearer tok-9")));
    EXPECT_EQ(sent, c.signed_) << c.url;
  }
  EXPECT_EQ(imageRequestHeaders(QUrl("https://attendance.example/1"), base, std::nullopt).size(), 1)
      << "signed out: no Authorization";

  const DesktopNetworkImage image("https://a.example/shots/1/image?size=big&x=%2F");
  EXPECT_EQ(DesktopNetworkImage::urlFromId(image.source().section('/', 3)), image.url()) << "the URL survives whole";
  EXPECT_EQ(image.toString(), R"(DesktopNetworkImage("https://a.example/shots/1/image?size=big&x=%2F"))");
  EXPECT_EQ(image, DesktopNetworkImage(image.url()));
  EXPECT_EQ(qHash(image), qHash(DesktopNetworkImage(image.url())));
  EXPECT_TRUE(DesktopNetworkImage(" ").source().isEmpty());
}

TEST(NetworkImageRulesTest, DecodingKeepsTheProportionsAndNeverEnlarges) {
  const QByteArray wide = testing::screenLikeJpeg(1, QSize(1600, 900));
  struct Case {
    QSize requested, decoded;
  };
  for (const Case& c : {Case{{320, 0}, {320, 180}}, Case{{1000, 0}, {1000, 562}}, Case{{0, 0}, {1600, 900}},
                        Case{{4000, 0}, {1600, 900}}, Case{{400, 100}, {177, 100}}}) {
    EXPECT_EQ(decodeImage(wide, c.requested, "u").size(), c.decoded)
        << c.requested.width() << "×" << c.requested.height();
  }
  for (const QByteArray& bad :
       {QByteArray("<html><body>Sign in</body></html>"), QByteArray(), QByteArray("\xff\xd8\xff\xe0 not really", 16)}) {
    EXPECT_THROW(decodeImage(bad, {320, 0}, "u"), NetworkImageError) << bad.toStdString();
  }
}

// Counts the requests that reach the platform client.
class CountingHttp final : public HttpClient {
 public:
  QCoro::Task<HttpResponse> send(HttpRequest request) override {
    ++sent;
    return inner_.send(std::move(request));
  }
  std::atomic<int> sent = 0;

 private:
  QtHttpClient inner_;
};

class NetworkImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reader.start();
    readerContext.moveToThread(&reader);
    storage = runToCompletion(AttendanceAuthStorage::create(preferences, keyring));
    testing::signInToStandin(standin, *storage);
    auto http = std::make_unique<CountingHttp>();
    counter = http.get();
    loader = std::make_shared<NetworkImageLoader>(
        std::move(http),
        NetworkImageLoader::Signing{[this] { return storage->baseUrl(); }, [this] { return storage->token(); }});
    provider = std::make_unique<DesktopNetworkImageProvider>(loader);
  }

  // What the provider gives for `url` at `size`, asked from another thread as
  // the toolkit does: the picture's size, or its error.
  struct Outcome {
    QSize size;
    QString error;
  };
  Outcome load(const QString& url, QSize size) {
    QQuickImageResponse* response = nullptr;
    std::atomic<bool> finished = false;
    QMetaObject::invokeMethod(
        &readerContext,
        [&] {
          response = provider->requestImageResponse(DesktopNetworkImage(url).source().section('/', 3), size);
          QObject::connect(response, &QQuickImageResponse::finished, [&] { finished = true; });
        },
        Qt::BlockingQueuedConnection);
    QDeadlineTimer deadline(10000);
    while (!finished && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(finished) << url.toStdString();
    QCoreApplication::processEvents();
    Outcome out;
    out.error = response->errorString();
    if (out.error.isEmpty()) {
      std::unique_ptr<QQuickTextureFactory> texture(response->textureFactory());
      out.size = texture->image().size();
    }
    response->deleteLater();
    return out;
  }

  QString imageUrl(int index) {
    DesktopTrackingApiClient client(*storage, std::make_unique<QtHttpClient>());
    return *runToCompletion(client.fetchScreenshots(1, 50)).items.at(index).url;
  }

  void TearDown() override {
    QMetaObject::invokeMethod(
        &readerContext, [this] { readerContext.moveToThread(QCoreApplication::instance()->thread()); },
        Qt::BlockingQueuedConnection);
    reader.quit();
    reader.wait();
  }

  // The toolkit's image reader: a thread of its own with an event loop.
  QThread reader;
  QObject readerContext;
  testing::StandinProcess standin;
  testing::InMemoryPreferencesStore preferences;
  std::shared_ptr<testing::InMemoryCredentialStore> keyring = std::make_shared<testing::InMemoryCredentialStore>();
  std::shared_ptr<AttendanceAuthStorage> storage;
  CountingHttp* counter = nullptr;
  std::shared_ptr<NetworkImageLoader> loader;
  std::unique_ptr<DesktopNetworkImageProvider> provider;
};

TEST(NetworkImageEmptyTest, AnEmptyAnswerIsNoPicture) {
  testing::FlakyHttpServer server;
  server.respondWith(200, "");
  NetworkImageLoader loader(std::make_unique<QtHttpClient>(),
                            NetworkImageLoader::Signing{[] { return QString(); }, [] { return std::nullopt; }});
  const QString url = server.url("/shot.jpg");
  try {
    runToCompletion(loader.fetch(url));
    ADD_FAILURE() << "an empty answer was taken for a picture";
  } catch (const NetworkImageError& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), "Image request returned no bytes: " + url);
  }
}

TEST_F(NetworkImageTest, AScreenshotIsFetchedOnceWithTheSignInAndDecodedAtEachSize) {
  const QByteArray jpeg = testing::screenLikeJpeg(3);
  testing::uploadScreenshotsToStandin(*storage, {jpeg}, QDateTime::currentDateTime(), std::chrono::minutes(3));
  const QString url = imageUrl(0);

  const Outcome thumbnail = load(url, {320, 0});
  EXPECT_EQ(thumbnail.error, "");
  EXPECT_EQ(thumbnail.size, QSize(320, 180));
  const Outcome preview = load(url, {1000, 0});
  EXPECT_EQ(preview.size, QSize(1000, 562));
  EXPECT_EQ(counter->sent, 1) << "the preview is decoded from the bytes the thumbnail fetched";
  EXPECT_EQ(loader->cachedBytes(), jpeg.size());

  // Another sign-in: nothing of the last user's is served from memory.
  runToCompletion(storage->clear());
  const Outcome signedOut = load(url, {320, 0});
  EXPECT_EQ(signedOut.error, "Image request failed (401): " + url + "\nURL: " + url);
  EXPECT_EQ(counter->sent, 2);
}

TEST_F(NetworkImageTest, EveryBadAnswerIsAFailedPictureAndTheOthersStillLoad) {
  const QByteArray good = testing::screenLikeJpeg(4);
  testing::uploadScreenshotsToStandin(*storage, {good, good.left(good.size() / 3)}, QDateTime::currentDateTime(),
                                      std::chrono::minutes(3));
  const QString goodUrl = imageUrl(0);
  const QString truncatedUrl = imageUrl(1);
  const QString path = QUrl(goodUrl).path();
  struct Case {
    int status;
    const char* body;
    const char* contentType;
    const char* error;
  };
  for (const Case& c :
       {Case{401, R"({"message": "Unauthenticated."})", "application/json", "Image request failed (401)"},
        Case{404, R"({"message": "Not found"})", "application/json", "Image request failed (404)"},
        Case{500, "<html>oops</html>", "text/html", "Image request failed (500)"},
        Case{200, "<html><body>Please sign in</body></html>", "text/html", "Image could not be decoded"}}) {
    standin.control({{"fail_next", 1},
                     {"fail_path", path},
                     {"fail_status", c.status},
                     {"fail_body", c.body},
                     {"fail_content_type", c.contentType}});
    const Outcome outcome = load(goodUrl, {320, 0});
    EXPECT_TRUE(outcome.error.startsWith(c.error)) << c.status << ": " << outcome.error.toStdString();
    EXPECT_TRUE(outcome.error.endsWith("\nURL: " + goodUrl));
  }
  EXPECT_TRUE(load(truncatedUrl, {320, 0}).error.startsWith("Image could not be decoded"))
      << "a third of a JPEG is not a picture";
  EXPECT_TRUE(load(imageUrl(0).replace("/image", "1/image"), {320, 0}).error.startsWith("Image request failed (404)"));
  EXPECT_TRUE(load("file:///etc/passwd", {320, 0}).error.startsWith("Image request failed (not a web address)"));
  EXPECT_EQ(load(goodUrl, {320, 0}).size, QSize(320, 180)) << "after all that, the good one loads";
}

}  // namespace
}  // namespace corvantix
