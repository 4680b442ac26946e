#include "plugin/NewTable.h"

#include <cstdlib>
#include <new>

VolChange* NewTable(int count) noexcept {
  // At least one element, so that a table of no channels still holds an
  // array and only Release leaves pVolume null. calloc checks count * size.
  const auto elements = static_cast<std::size_t>(count > 0 ? count : 1);
  int* levels = static_cast<int*>(std::calloc(elements, sizeof(int)));
  void* memory = std::malloc(sizeof(VolChange));
  if (levels == nullptr || memory == nullptr) {
    std::free(levels);
    std::free(memory);
    return nullptr;
  }
  auto* table = new (memory) VolChange;
  table->pVolume = levels;
  table->bChange = false;
  table->nCount = count;
  return table;
}
