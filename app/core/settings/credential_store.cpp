#include "core/settings/credential_store.h"

#include "core/errors/exceptions.h"

#include <qt6keychain/keychain.h>
#include <QCoro/QCoroSignal>

namespace corvantix {
namespace {

// Runs a keychain job to its end on the event loop.
QCoro::Task<> finish(QKeychain::Job& job) {
  job.setAutoDelete(false);
  job.start();
  co_await qCoro(&job, &QKeychain::Job::finished);
}

}  // namespace

QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(QString key) {
  QKeychain::ReadPasswordJob job(service_);
  job.setKey(key);
  co_await finish(job);
  if (job.error() == QKeychain::EntryNotFound) co_return std::nullopt;
  if (job.error() != QKeychain::NoError) throw IoException(QStringLiteral("credential store: ") + job.errorString());
  co_return job.textData();
}

QCoro::Task<> KeychainCredentialStore::write(QString key, QString secret) {
  QKeychain::WritePasswordJob job(service_);
  job.setKey(key);
  job.setTextData(secret);
  co_await finish(job);
  if (job.error() != QKeychain::NoError) throw IoException(QStringLiteral("credential store: ") + job.errorString());
}

QCoro::Task<> KeychainCredentialStore::remove(QString key) {
  QKeychain::DeletePasswordJob job(service_);
  job.setKey(key);
  co_await finish(job);
}

}  // namespace corvantix
