#pragma once
// The one list of every asset: address -> kind, labels and file (relative to the assets folder).
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetKind.h"
#include "engine/assets/ContentProblems.h"

namespace vantora {

struct CatalogueEntry {
    std::string address;  // stable id
    AssetKind kind = AssetKind::Definition;
    std::vector<std::string> labels;
    std::string file;  // relative to the assets root
    bool HasLabel(std::string_view label) const;
};

class Catalogue {
  public:
    // Reads catalogue.json text; bad entries are reported and skipped, the rest are kept.
    // `file` names the catalogue in messages.
    void Parse(const std::string& text, const std::string& file, ContentProblems& problems);
    // Adds one entry (tools and tests); false when the address is already listed.
    bool Add(CatalogueEntry entry);

    const CatalogueEntry* Find(std::string_view address) const;
    // The entry whose file is `file` (relative to the assets root), or null.
    const CatalogueEntry* FindByFile(std::string_view file) const;
    // Every entry with this label, in catalogue order.
    std::vector<const CatalogueEntry*> WithLabel(std::string_view label) const;
    const std::vector<CatalogueEntry>& Entries() const { return entries_; }
    void Clear();

  private:
    std::vector<CatalogueEntry> entries_;
    std::unordered_map<std::string, std::size_t> byAddress_;
};

}  // namespace vantora
