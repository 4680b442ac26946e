#include "plugin/NewTable.h"

#include <cstdlib>
#include <new>

VolChange* NewTable(int count) noexcept {
  // At least one element, so that a table of no channels still holds an
  // array and only Release leaves pVolume null. calloc checks count * size.
  const auto elements = static_cast<std::size_t>(count > 0 ? count : 1);
  int* pLevels = static_cast<int*>(std::calloc(elements, sizeof(int)));
  void* pMemory = std::malloc(sizeof(VolChange));
  if (pLevels == nullptr || pMemory == nullptr) {
    std::free(pLevels);
    std::free(pMemory);
    return nullptr;
  }
  auto* pTable = new (pMemory) VolChange;
  pTable->pVolume = pLevels;
  pTable->bChange = false;
  pTable->nCount = count;
  return pTable;
}
