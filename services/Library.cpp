// The shared services library VaroltoData: its public classes register
// themselves from their own source files.
namespace varolto::data {
}
