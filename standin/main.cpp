// attendance-standin: a local stand-in for the hosted attendance service,
// for the default run and the tests. Serves every route of the service for
// every environment prefix on loopback, from its own SQLite file.
//
//   attendance-standin --port 47820 --db standin.db --seed
//     [--tls DIR]       serve HTTPS with a fresh self-signed certificate,
//                       written to DIR/cert.pem (key: DIR/key.pem)
//     [--control]       serve the test switches under /_standin/
//     [--code-ttl S]    password recovery codes expire after S seconds
#include "service.h"
#include "standin_store.h"
#include "tls.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

using namespace corvantix::standin;

int main(int argc, char** argv) {
  int port = 47820;
  std::string dbPath = "standin.db";
  std::string tlsDir;
  bool seed = false;
  ServiceOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--port" && hasValue)
      port = std::stoi(argv[++i]);
    else if (arg == "--db" && hasValue)
      dbPath = argv[++i];
    else if (arg == "--tls" && hasValue)
      tlsDir = argv[++i];
    else if (arg == "--code-ttl" && hasValue)
      options.codeTtlSeconds = std::stoll(argv[++i]);
    else if (arg == "--seed")
      seed = true;
    else if (arg == "--control")
      options.control = true;
    else {
      std::fprintf(stderr, "attendance-standin: unknown argument %s\n", arg.c_str());
      return 2;
    }
  }
  options.dataDir = std::filesystem::absolute(dbPath).parent_path().string();
  StandinStore store(dbPath);
  if (seed) {
    const auto organisation = store.addOrganisation("DEMO", "Demo Organisation");
    store.addUser(organisation, "demo@corvantix.test", "Demo-Pass1!", "Dana", "Demo");
    store.addUser(organisation, "sam@corvantix.test", "Sam-Pass1!", "Sam", "Second");
    std::printf("demo sign-in: service code DEMO, demo@corvantix.test / Demo-Pass1!\n");
  }
  std::unique_ptr<httplib::Server> server;
  if (!tlsDir.empty()) {
    const std::string cert = tlsDir + "/cert.pem";
    const std::string key = tlsDir + "/key.pem";
    if (const std::string error = writeSelfSignedCertificate(cert, key); !error.empty()) {
      std::fprintf(stderr, "attendance-standin: %s\n", error.c_str());
      return 1;
    }
    server = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    options.https = true;
    std::printf("certificate: %s\n", cert.c_str());
  } else {
    server = std::make_unique<httplib::Server>();
  }
  Service service(store, options);
  service.install(*server);
  if (port == 0)
    port = server->bind_to_any_port("127.0.0.1");
  else if (!server->bind_to_port("127.0.0.1", port)) {
    std::fprintf(stderr, "attendance-standin: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::printf("listening on 127.0.0.1:%d\n", port);
  std::fflush(stdout);
  return server->listen_after_bind() ? 0 : 1;
}
