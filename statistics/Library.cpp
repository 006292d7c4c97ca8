// The statistics library Statistiche: its entry classes register themselves
// from their own source files.
namespace varolto::statistics {
}
