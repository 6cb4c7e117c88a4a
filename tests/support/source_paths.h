#pragma once
// Where the checkout and its build lie. They come from one generated file,
// so no other test file is compiled with a path of this checkout and a clean
// clone reuses the compiler cache.
namespace tavro::test {
extern const char* const kSourceDir;
extern const char* const kBinaryDir;
}  // namespace tavro::test
