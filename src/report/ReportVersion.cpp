// The report library grows with the page canvas; this unit keeps the target non-empty.
namespace velor::report {
int libraryVersion() { return 1; }
} // namespace velor::report
