#include "faulty_sqlite_vfs.h"

#include <sqlite3.h>

#include <stdexcept>

namespace corvantix::testing {

std::atomic<FaultySqliteVfs::Fault> FaultySqliteVfs::fault_{FaultySqliteVfs::Fault::none};
std::atomic<int> FaultySqliteVfs::refused_{0};

namespace {

sqlite3_vfs* base = nullptr;
sqlite3_vfs faulty{};

// Our file: a header, then the default VFS's own file.
struct File {
  sqlite3_file header;
  sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
File* self(sqlite3_file* file) { return reinterpret_cast<File*>(file); }
const sqlite3_io_methods& innerMethods(sqlite3_file* file) { return *self(file)->inner()->pMethods; }

// SQLITE_OK, or the error the fault in force gives.
int refusal(int ioError) {
  switch (FaultySqliteVfs::fault_.load()) {
    case FaultySqliteVfs::Fault::none:
      return SQLITE_OK;
    case FaultySqliteVfs::Fault::ioError:
      ++FaultySqliteVfs::refused_;
      return ioError;
    case FaultySqliteVfs::Fault::diskFull:
      ++FaultySqliteVfs::refused_;
      return SQLITE_FULL;
  }
  return SQLITE_OK;
}

int xClose(sqlite3_file* f) {
  const int rc = innerMethods(f).xClose(self(f)->inner());
  return rc;
}
int xRead(sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
  return innerMethods(f).xRead(self(f)->inner(), out, n, at);
}
int xWrite(sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
  if (const int rc = refusal(SQLITE_IOERR_WRITE)) return rc;
  return innerMethods(f).xWrite(self(f)->inner(), in, n, at);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
  if (const int rc = refusal(SQLITE_IOERR_TRUNCATE)) return rc;
  return innerMethods(f).xTruncate(self(f)->inner(), size);
}
int xSync(sqlite3_file* f, int flags) {
  if (const int rc = refusal(SQLITE_IOERR_FSYNC)) return rc;
  return innerMethods(f).xSync(self(f)->inner(), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return innerMethods(f).xFileSize(self(f)->inner(), size); }
int xLock(sqlite3_file* f, int level) { return innerMethods(f).xLock(self(f)->inner(), level); }
int xUnlock(sqlite3_file* f, int level) { return innerMethods(f).xUnlock(self(f)->inner(), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return innerMethods(f).xCheckReservedLock(self(f)->inner(), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return innerMethods(f).xFileControl(self(f)->inner(), op, arg); }
int xSectorSize(sqlite3_file* f) { return innerMethods(f).xSectorSize(self(f)->inner()); }
int xDeviceCharacteristics(sqlite3_file* f) { return innerMethods(f).xDeviceCharacteristics(self(f)->inner()); }
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return innerMethods(f).xShmMap(self(f)->inner(), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return innerMethods(f).xShmLock(self(f)->inner(), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { innerMethods(f).xShmBarrier(self(f)->inner()); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) { return innerMethods(f).xShmUnmap(self(f)->inner(), deleteFlag); }
int xFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
  return innerMethods(f).xFetch(self(f)->inner(), at, n, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return innerMethods(f).xUnfetch(self(f)->inner(), at, p); }

// Version 3 of the methods; only offered when the inner file offers them.
const sqlite3_io_methods methods{3,
                                 xClose,
                                 xRead,
                                 xWrite,
                                 xTruncate,
                                 xSync,
                                 xFileSize,
                                 xLock,
                                 xUnlock,
                                 xCheckReservedLock,
                                 xFileControl,
                                 xSectorSize,
                                 xDeviceCharacteristics,
                                 xShmMap,
                                 xShmLock,
                                 xShmBarrier,
                                 xShmUnmap,
                                 xFetch,
                                 xUnfetch};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  File* ours = self(file);
  ours->header.pMethods = nullptr;
  const int rc = base->xOpen(base, name, ours->inner(), flags, outFlags);
  if (rc == SQLITE_OK && ours->inner()->pMethods != nullptr) {
    if (ours->inner()->pMethods->iVersion < 3) return SQLITE_CANTOPEN;  // not what the system's SQLite gives
    ours->header.pMethods = &methods;
  }
  return rc;
}

}  // namespace

FaultySqliteVfs::FaultySqliteVfs() {
  base = sqlite3_vfs_find(nullptr);
  if (base == nullptr) throw std::runtime_error("no default SQLite VFS");
  faulty = *base;
  faulty.zName = "corvantix-faulty";
  faulty.szOsFile = static_cast<int>(sizeof(File)) + base->szOsFile;
  faulty.xOpen = xOpen;
  fault_ = Fault::none;
  refused_ = 0;
  sqlite3_vfs_register(&faulty, /*makeDflt=*/1);
}

FaultySqliteVfs::~FaultySqliteVfs() {
  fault_ = Fault::none;
  sqlite3_vfs_unregister(&faulty);
  sqlite3_vfs_register(base, 1);
}

}  // namespace corvantix::testing
