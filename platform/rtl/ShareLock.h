#pragma once
// Share modes between open files, kept as advisory locks so that two running
// instances of the program respect each other the way Windows share modes
// do: an open fails when it asks for an access that another open of the
// same file denies, or denies an access that another open holds.
//
// Each open marks what it holds and what it denies with shared locks on
// four bytes far beyond any real file data (open file description locks,
// so every open counts, in this process too). It sets its own marks first
// and then looks for conflicting marks of others; two opens racing each
// other may then both fail, but never both succeed.

namespace qrv {

enum ShareAccess : unsigned {
    kShareRead = 1,
    kShareWrite = 2,
};

// Marks `fd` as holding `access` and denying `deny` (sets of ShareAccess).
// Returns false, with no marks left behind, when another open conflicts;
// true without marks on a file system that keeps no locks.
// Marks go with the descriptor: closing it releases them.
bool AcquireShareMarks(int fd, unsigned access, unsigned deny);

// True when some open of the file behind `fd` (other than `fd` itself)
// denies the accesses in `access`.
bool ShareDenied(int fd, unsigned access);

}  // namespace qrv
