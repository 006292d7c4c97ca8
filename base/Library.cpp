// The module library VaroltoBase: its entry and picker classes register
// themselves from their own source files.
namespace varolto::base {
}
