/*
 * Parses the catalogue's JSON into an ordered list of entries with an index from address to list
 * position. Parse reports problems and carries on, skipping only entries it cannot use, while Add
 * keeps addresses unique. List and index must change together, as in Add and Clear. Lookups return
 * pointers into the list, so don't keep them across either call.
 */
#include "engine/assets/Catalogue.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace vantora {

bool CatalogueEntry::HasLabel(std::string_view label) const {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

void Catalogue::Clear() {
    entries_.clear();
    byAddress_.clear();
}

bool Catalogue::Add(CatalogueEntry entry) {
    if (byAddress_.count(entry.address)) return false;
    // The size before the push is the new entry's position: with two entries present, the third
    // gets 2. The address is copied here, before the entry is moved from.
    byAddress_.emplace(entry.address, entries_.size());
    entries_.push_back(std::move(entry));
    return true;
}

// Adds to what is already held; call Clear first to start afresh.
void Catalogue::Parse(const std::string& text, const std::string& file, ContentProblems& problems) {
    // The false turns off exceptions, so bad text yields a discarded value.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        problems.Add(file, "", "", "not valid JSON");
        return;
    }
    // On a document that is not an object, find returns end(), so the object check can follow it.
    const auto it = doc.find("assets");
    if (!doc.is_object() || it == doc.end() || !it->is_array()) {
        problems.Add(file, "", "assets", "expected a list of assets");
        return;
    }
    int index = 0;
    for (const auto& e : *it) {
        // Counts from 0 and advances for skipped entries too, so the number matches the position
        // in the file's list.
        const std::string where = "entry " + std::to_string(index++);
        if (!e.is_object()) {
            problems.Add(file, where, "", "expected an object");
            continue;
        }
        CatalogueEntry entry;
        auto readText = [&](const char* key, std::string& out) {
            const auto f = e.find(key);
            if (f == e.end() || !f->is_string() || f->get_ref<const std::string&>().empty()) {
                problems.Add(file, where, key, "expected a non-empty string");
                return false;
            }
            out = f->get<std::string>();
            return true;
        };
        std::string kind;
        if (!readText("address", entry.address)) continue;
        const std::string label = "asset '" + entry.address + "'";
        // Stops at the first missing field, so an entry lacking both reports only the kind.
        if (!readText("kind", kind) || !readText("file", entry.file)) continue;
        const auto k = ParseAssetKind(kind);
        if (!k) {
            problems.Add(file, label, "kind", "unknown kind \"" + kind + "\"");
            continue;
        }
        entry.kind = *k;
        if (const auto l = e.find("labels"); l != e.end()) {
            bool ok = l->is_array();
            if (ok)
                for (const auto& s : *l) {
                    if (!s.is_string())
                        ok = false;
                    else
                        entry.labels.push_back(s.get<std::string>());
                }
            // The entry survives with its usable labels: ["a", 3, "b"] keeps a and b and reports
            // one problem.
            if (!ok) problems.Add(file, label, "labels", "expected a list of strings");
        }
        for (const auto& [key, value] : e.items()) {
            (void)value;
            if (key != "address" && key != "kind" && key != "file" && key != "labels")
                problems.Add(file, label, key, "unknown field");
        }
        const std::string address = entry.address;
        // The first listing wins; label was built before the move and still names the address.
        if (!Add(std::move(entry))) problems.Add(file, label, "address", "listed twice");
    }
}

const CatalogueEntry* Catalogue::Find(std::string_view address) const {
    const auto it = byAddress_.find(std::string(address));
    return it == byAddress_.end() ? nullptr : &entries_[it->second];
}

// Scans linearly, and since files need not be unique, returns the first entry in catalogue order.
const CatalogueEntry* Catalogue::FindByFile(std::string_view file) const {
    for (const auto& e : entries_)
        if (e.file == file) return &e;
    return nullptr;
}

std::vector<const CatalogueEntry*> Catalogue::WithLabel(std::string_view label) const {
    std::vector<const CatalogueEntry*> out;
    for (const auto& e : entries_)
        if (e.HasLabel(label)) out.push_back(&e);
    return out;
}

}  // namespace vantora
