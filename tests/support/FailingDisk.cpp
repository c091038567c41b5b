/*
 * Makes writes fail after a chosen number, as on a full disk, both for the host's files and for
 * SQLite's store. The two draw on one shared count, kept by refuses().
 */
#include "support/FailingDisk.h"

#include "support/TestHost.h"

#include <sqlite3.h>
#include <unistd.h>

namespace kv {

namespace {

// SQLite lets its system calls be replaced, but only by plain functions.
FailingDisk* current = nullptr;

ssize_t failingWrite(int file, const void* bytes, size_t count, off_t offset) {
    if (current->beforeStoreWrite)
        current->beforeStoreWrite();
    if (!current->refuses())
        return pwrite(file, bytes, count, offset);
    // SQLite learns the cause from errno, as after a real pwrite.
    errno = ENOSPC;
    return -1;
}

void replaceWrite(sqlite3_syscall_ptr replacement) {
    sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
    for (const char* name : {"pwrite", "pwrite64"})
        if (system->xGetSystemCall(system, name))
            system->xSetSystemCall(system, name, replacement);
}

} // namespace

FailingDisk::FailingDisk() {
    current = this;
    replaceWrite(reinterpret_cast<sqlite3_syscall_ptr>(failingWrite));
}

FailingDisk::~FailingDisk() {
    // A null pointer restores SQLite's own call. This must come first, since failingWrite uses
    // current unchecked.
    replaceWrite(nullptr);
    current = nullptr;
}

void FailingDisk::watch(TestHost& host) {
    host.failsWrite = [this](const QString&) { return refuses(); };
}

void FailingDisk::failFrom(int writes) {
    left_ = writes;
    failed_ = false;
}

// After failFrom(2), two writes pass and all later ones fail; a negative count refuses none.
bool FailingDisk::refuses() {
    if (left_ > 0)
        --left_;
    else if (left_ == 0)
        return failed_ = true;
    return false;
}

} // namespace kv
