#pragma once
// A library loaded by path for the life of the object, and its exports by
// name: dlopen and dlsym natively, LoadLibraryW and GetProcAddress on Windows.
// Paths are UTF-8.
#include <string>

class Module {
public:
  explicit Module(const std::string& path);
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  bool loaded() const { return handle_ != nullptr; }
  // The export of that name as a Fn, or null (also when not loaded).
  template <class Fn>
  Fn Find(const char* name) const {
    return reinterpret_cast<Fn>(Address(name));
  }

private:
  void* Address(const char* name) const;
  void* handle_;
};

// The folder that holds the running program, with a trailing separator.
std::string ProgramFolder();

// The platform's file name of a library: "Name.so" natively, "Name.dll" on
// Windows.
std::string LibraryFile(const std::string& name);
