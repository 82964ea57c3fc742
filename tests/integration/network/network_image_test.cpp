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
#include "task_runner.h"

#include <QCoro/QCoroTimer>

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
  EXPECT_EQ(imageRequestHeaders(QUrl("http://attendance.example/1"), "http://attendance.example/", QString("t")).size(),
            1)
      << "a service spoken to in the clear gets no token";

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

// The service's origin answers with a redirect to another origin (a storage
// or a CDN, here another port): the token reaches the service on every hop
// and never the other origin, through the picture loader and through the
// platform client on its own, whatever the redirect's kind.
TEST(NetworkRedirectTest, TheTokenNeverFollowsARedirectToAnotherOrigin) {
  const QByteArray jpeg = testing::screenLikeJpeg(2, QSize(64, 36));
  const auto hasToken = [](const testing::FlakyHttpServer::Request& r) {
    return r.headers.toLower().contains("authorization: bearer tok-9");
  };
  {
    testing::FlakyHttpServer service;
    testing::FlakyHttpServer cdn;
    service.respondWith(302, "", "Location: " + cdn.url("/shots/1.jpg").toUtf8() + "\r\n");
    cdn.respondWith(200, jpeg);
    NetworkImageLoader loader(std::make_unique<QtHttpClient>(),
                              NetworkImageLoader::Signing{[&] { return service.url("/api/"); },
                                                          [] { return std::optional<QString>("tok-9"); }});
    EXPECT_EQ(runToCompletion(loader.fetch(service.url("/api/shots/1/image"))), jpeg) << "the redirect is followed";
    ASSERT_EQ(service.requests.size(), 1);
    ASSERT_EQ(cdn.requests.size(), 1);
    EXPECT_TRUE(hasToken(service.requests[0]));
    EXPECT_FALSE(hasToken(cdn.requests[0])) << cdn.requests[0].headers.toStdString();
  }
  struct Case {
    int status;
    bool sameOrigin;
    const char* methodAfter;  // nullptr: not followed
    bool bodyAfter;
  };
  // A POST turned into a GET would take the GET's answer for the POST's
  // (a batch deleted as sent): only 307 and 308 carry a POST on.
  for (const Case& c :
       {Case{301, false, nullptr, false}, Case{302, false, nullptr, false}, Case{303, false, nullptr, false},
        Case{307, false, "POST", true}, Case{308, false, "POST", true}, Case{307, true, "POST", true},
        Case{302, true, nullptr, false}}) {
    SCOPED_TRACE(std::to_string(c.status) + (c.sameOrigin ? " within the origin" : " to another origin"));
    testing::FlakyHttpServer service;
    testing::FlakyHttpServer other;
    testing::FlakyHttpServer& target = c.sameOrigin ? service : other;
    service.respondWith(c.status, "", "Location: " + target.url("/next").toUtf8() + "\r\n");
    if (!c.sameOrigin) other.respondWith(200, R"({"ok":true})");
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(service.url("/api/batches"));
    request.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer tok-9"}};
    request.body = R"({"n":1})";
    QtHttpClient http;
    if (c.methodAfter == nullptr) {
      EXPECT_THROW(runToCompletion(http.send(request)), HttpClientException);
      EXPECT_TRUE(other.requests.empty()) << "nothing reaches the other origin";
      continue;
    }
    if (c.sameOrigin) {
      // The same server answers the second hop with the same redirect: the
      // chain ends after five hops.
      EXPECT_THROW(runToCompletion(http.send(request)), HttpClientException);
      ASSERT_EQ(service.requests.size(), 6);
      for (const auto& r : service.requests) EXPECT_TRUE(hasToken(r)) << "within the origin the token stays";
      EXPECT_EQ(service.requests[1].method, c.methodAfter);
      continue;
    }
    EXPECT_EQ(runToCompletion(http.send(request)).status, 200);
    ASSERT_EQ(other.requests.size(), 1);
    EXPECT_TRUE(hasToken(service.requests[0]));
    EXPECT_FALSE(hasToken(other.requests[0])) << other.requests[0].headers.toStdString();
    EXPECT_EQ(other.requests[0].method, c.methodAfter);
    EXPECT_EQ(other.requests[0].body, c.bodyAfter ? QByteArray(R"({"n":1})") : QByteArray());
  }
}

// Answers every request after `delay`, on the event loop, with `body`.
class LateHttp final : public HttpClient {
 public:
  LateHttp(std::chrono::milliseconds delay, QByteArray body) : delay_(delay), body_(std::move(body)) {}
  QCoro::Task<HttpResponse> send(HttpRequest request) override {
    ++sent;
    headers.push_back(request.headers);
    co_await QCoro::sleepFor(delay_);
    co_return HttpResponse{200, {}, body_};
  }
  int sent = 0;
  std::vector<QList<QPair<QByteArray, QByteArray>>> headers;

 private:
  std::chrono::milliseconds delay_;
  QByteArray body_;
};

// A picture asked for by one sign-in arrives after another has begun (the
// next user signed in meanwhile and asked for pictures of their own): it is
// not kept, so the next user never sees it from memory.
TEST(NetworkImageSignInTest, APictureArrivingAfterAnotherSignInIsNotKeptForIt) {
  auto http = std::make_unique<LateHttp>(std::chrono::milliseconds(60), testing::screenLikeJpeg(1, QSize(64, 36)));
  LateHttp* late = http.get();
  std::optional<QString> token = QStringLiteral("first-user");
  NetworkImageLoader loader(
      std::move(http),
      NetworkImageLoader::Signing{[] { return QStringLiteral("https://a.test/"); }, [&token] { return token; }});
  const QString shared = QStringLiteral("https://a.test/users/photo.jpg");
  testing::TaskProbe<QByteArray> firstUsers(loader.fetch(shared));
  QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(10)));
  token = QStringLiteral("second-user");
  testing::TaskProbe<QByteArray> secondUsersOther(loader.fetch(QStringLiteral("https://a.test/other.jpg")));
  QDeadlineTimer deadline(5000);
  while (!(firstUsers.done() && secondUsersOther.done()) && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  ASSERT_TRUE(firstUsers.done() && secondUsersOther.done());
  const int sentBefore = late->sent;
  runToCompletion(loader.fetch(shared));
  EXPECT_EQ(late->sent, sentBefore + 1) << "the first user's answer was served to the second from memory";
  EXPECT_TRUE(late->headers.back().contains(qMakePair(QByteArray("Authorization"), QByteArray("Bearer second-user"))));
  runToCompletion(loader.fetch(shared));
  EXPECT_EQ(late->sent, sentBefore + 1) << "the second user's own answer is kept for them";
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
