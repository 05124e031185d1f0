// The one source of the test programs' shared precompiled headers (tests/CMakeLists.txt): it
// holds nothing, the headers are made beside it once and every test program reuses them.
