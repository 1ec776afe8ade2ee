/*
 * Flattens a document into text by walking it from the root map with an explicit stack of objects
 * still to print. Each map entry or list item gives one line; a value that is itself an object
 * also goes on the stack and is printed later under its own path. Object ids stay out of the
 * output, so documents built separately can still compare equal.
 */
#pragma once

#include "crdt/Document.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tf::crdt::DocumentDump {

// Everything a reader can see, as one string: keys and values, nested maps, lists, texts
// with their marks. Two documents that read alike give equal strings; for the tests.
inline std::string of(const Document& doc)
{
    std::ostringstream out;
    std::vector<std::pair<std::string, ObjectRef>> todo{{"/", ObjectRef{doc.root(), ObjType::Map}}};
    while (!todo.empty()) {
        // A copy, since the entry is popped at once and show() may grow the vector while path is
        // in use.
        const auto [path, obj] = todo.back();
        todo.pop_back();
        const auto show = [&](const std::string& at, const Value& v) {
            out << at << "=";
            if (const auto* ref = std::get_if<ObjectRef>(&v)) {
                out << "obj" << static_cast<int>(ref->type);
                // With the slash added, key b of a map under key a prints as /a/b.
                todo.emplace_back(at + "/", *ref);
            } else if (const auto* s = std::get_if<std::string>(&v)) {
                out << '"' << *s << '"';
            } else if (const bool* b = std::get_if<bool>(&v)) {
                out << (*b ? "true" : "false");
            } else if (const auto* i = std::get_if<std::int64_t>(&v)) {
                out << *i;
            } else if (const double* d = std::get_if<double>(&v)) {
                // The d keeps the double 1 (1d) apart from the integer 1.
                out << *d << "d";
            } else {
                out << "null";
            }
            out << "\n";
        };
        if (obj.type == ObjType::Map) {
            for (const auto& key : doc.keys(obj.id)) {
                show(path + key, *doc.get(obj.id, key));
            }
        } else if (obj.type == ObjType::List) {
            int i = 0;
            for (const auto& v : doc.values(obj.id)) {
                show(path + std::to_string(i++), v);
            }
        } else {
            const auto text = doc.text(obj.id);
            out << path << " text " << text.size() << ":";
            for (char32_t c : text) {
                out << static_cast<std::uint32_t>(c) << ",";
            }
            for (const auto& m : doc.marks(obj.id)) {
                out << " " << m.name << "[" << m.start << "," << m.end << ")";
            }
            out << "\n";
        }
    }
    return out.str();
}

} // namespace tf::crdt::DocumentDump
