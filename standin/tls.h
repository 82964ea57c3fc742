#pragma once

#include <string>

namespace corvantix::standin {

// Writes a fresh key (readable by the owner only) and a self-signed
// certificate for 127.0.0.1 and localhost, valid for 30 days. Returns an
// error text, empty on success.
std::string writeSelfSignedCertificate(const std::string& certPath, const std::string& keyPath);

}  // namespace corvantix::standin
