/*
 * Holds text edits grouped in transactions, with the text they end in. A trace comes either from a
 * gzipped JSON file or from a seeded generator, which edits a text of its own and records each
 * edit as it applies it. Both kinds can be written to a file, with strings as UTF-8 there and
 * UTF-32 in memory. Generated patches apply one after another: a position counts in the text left
 * by the patch before it, even within one transaction.
 */
#pragma once

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace tf::crdt {

// An editing trace in the shared format of the benchmark traces: gzipped JSON
// {"startContent": "", "endContent": ..., "txns": [{"patches": [[pos, deleted, inserted], ...]}]},
// positions and lengths in Unicode scalar values. Read by the benchmark and the round-trip
// tests; header only, so that the engine itself needs neither JSON nor gzip files.
struct EditingTrace {
    // At pos, del characters go and ins takes their place: del 0 is a plain insertion, an empty
    // ins a plain deletion.
    struct Patch {
        std::size_t pos = 0;
        std::size_t del = 0;
        std::u32string ins;
    };

    // Not stored in the file: write() leaves it out and read() takes it from the file name.
    std::string name;
    std::vector<std::vector<Patch>> txns;
    std::u32string endContent;

    // Counts single edits, not transactions: a moved block is one transaction but two patches.
    std::size_t patches() const
    {
        std::size_t n = 0;
        for (const auto& t : txns) {
            n += t.size();
        }
        return n;
    }

    static EditingTrace read(const std::filesystem::path& path)
    {
        const auto json = nlohmann::json::parse(gunzip(path));
        EditingTrace t;
        t.name = path.filename().string();
        // trace.json.gz becomes trace; without .json in the name, find gives npos and the whole
        // name stays.
        t.name = t.name.substr(0, t.name.find(".json"));
        t.endContent = fromUtf8(json.at("endContent").get<std::string>());
        for (const auto& txn : json.at("txns")) {
            std::vector<Patch> patches;
            for (const auto& p : txn.at("patches")) {
                patches.push_back({p.at(0).get<std::size_t>(), p.at(1).get<std::size_t>(),
                                   fromUtf8(p.at(2).get<std::string>())});
            }
            t.txns.push_back(std::move(patches));
        }
        return t;
    }

    void write(const std::filesystem::path& path) const
    {
        nlohmann::json txnsJson = nlohmann::json::array();
        for (const auto& txn : txns) {
            nlohmann::json patches = nlohmann::json::array();
            for (const auto& p : txn) {
                patches.push_back({p.pos, p.del, toUtf8(p.ins)});
            }
            txnsJson.push_back({{"patches", std::move(patches)}});
        }
        const nlohmann::json json = {{"startContent", ""}, {"endContent", toUtf8(endContent)}, {"txns", txnsJson}};
        const std::string text = json.dump();
        gzFile out = gzopen(path.c_str(), "wb");
        // gzwrite buffers, so an error may show only when gzclose flushes the rest; closing is
        // therefore part of the check and comes last.
        if (out == nullptr || gzwrite(out, text.data(), static_cast<unsigned>(text.size())) != static_cast<int>(text.size())
            || gzclose(out) != Z_OK) {
            throw std::runtime_error("cannot write " + path.string());
        }
    }

    // A programmer at work on one source file: lines typed a key at a time with typos
    // taken back, blocks of lines pasted (copies of what is there) and deleted, blocks moved
    // (one transaction that deletes and pastes), the cursor moved between lines. The same
    // trace on every run and machine (std::mt19937's output is fixed; no distributions).
    static EditingTrace sourceCode(std::size_t actions = 2000)
    {
        SourceWriter w;
        for (std::size_t i = 0; i < actions; ++i) {
            w.act();
        }
        EditingTrace t;
        t.name = "source-code";
        t.txns = std::move(w.txns);
        t.endContent = std::move(w.text);
        return t;
    }

private:
    static std::string gunzip(const std::filesystem::path& path)
    {
        gzFile in = gzopen(path.c_str(), "rb");
        if (in == nullptr) {
            throw std::runtime_error("cannot open " + path.string());
        }
        std::string out;
        char buf[1 << 16];
        int n = 0;
        // gzread gives 0 at the end and a negative number on an error, so n is tested again once
        // the file is closed.
        while ((n = gzread(in, buf, sizeof buf)) > 0) {
            out.append(buf, static_cast<std::size_t>(n));
        }
        gzclose(in);
        if (n < 0) {
            throw std::runtime_error("bad gzip data in " + path.string());
        }
        return out;
    }

    static std::u32string fromUtf8(const std::string& s)
    {
        std::u32string out;
        for (std::size_t i = 0; i < s.size();) {
            const auto b = static_cast<unsigned char>(s[i]);
            // The lead byte tells the length, and the mask keeps its payload bits: 0x1F for two
            // bytes, 0x0F for three, 0x07 for four. E2 82 AC has n = 3 and builds up 0x2, 0x82,
            // 0x20AC.
            const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            char32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
            for (std::size_t k = 1; k < n && i + k < s.size(); ++k) {
                c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            }
            out.push_back(c);
            i += n;
        }
        return out;
    }

    // The reverse of fromUtf8, with six bits in each continuation byte: U+1F600 becomes F0 9F 98
    // 80.
    static std::string toUtf8(const std::u32string& s)
    {
        std::string out;
        for (char32_t c : s) {
            if (c < 0x80) {
                out.push_back(static_cast<char>(c));
            } else if (c < 0x800) {
                out.push_back(static_cast<char>(0xC0 | (c >> 6)));
                out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            } else if (c < 0x10000) {
                out.push_back(static_cast<char>(0xE0 | (c >> 12)));
                out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            } else {
                out.push_back(static_cast<char>(0xF0 | (c >> 18)));
                out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
        }
        return out;
    }

    // The text being edited and the record of its edits. Between actions the text is empty or ends
    // in a newline, because blocks are whole lines and go in at line starts; the cursor rule below
    // rests on this.
    struct SourceWriter {
        std::mt19937 rng{1};
        std::u32string text;
        std::vector<std::vector<Patch>> txns;
        std::size_t cursor = 0; // always at the start of a line
        // Follows the braces typed so far, not the cursor, so jumps, pastes and deletions leave it
        // alone.
        int depth = 0;

        // Gives 0 to n - 1. Each call with n above 0 draws one number, so adding or removing a
        // call shifts everything generated after it.
        std::size_t pick(std::size_t n) { return n == 0 ? 0 : rng() % n; }

        std::u32string word()
        {
            static const char* const parts[] = {"item", "count", "node", "buf", "index", "next", "value", "size",
                                                "parse", "read", "write", "state", "run", "key", "list", "map"};
            std::string w = parts[pick(16)];
            if (pick(2) == 0) {
                std::string p = parts[pick(16)];
                p[0] = static_cast<char>(p[0] - 'a' + 'A');
                w += p;
            }
            return {w.begin(), w.end()};
        }

        // Changes depth as well as returning text, so call it once for each line typed. Every
        // result ends in its one newline.
        std::u32string line()
        {
            std::u32string l(static_cast<std::size_t>(4 * depth), U' ');
            switch (pick(8)) {
            case 0:
                l += U"if (" + word() + U" < " + word() + U".size()) {\n";
                ++depth;
                return l;
            case 1:
                if (depth > 0) {
                    // Lowered before the indent is made, so that the brace lines up with its if:
                    // at depth 2 it gets 4 spaces, not the 8 in l.
                    --depth;
                    return std::u32string(static_cast<std::size_t>(4 * depth), U' ') + U"}\n";
                }
                return l + U"\n";
            case 2:
                return l + U"// " + word() + U" " + word() + U" before the " + word() + U"\n";
            case 3:
                return l + U"return " + word() + U";\n";
            case 4:
                return l + word() + U".push_back(" + word() + U");\n";
            default:
                return l + U"const auto " + word() + U" = " + word() + U"(" + word() + U", " +
                       std::u32string(1, U'0' + static_cast<char32_t>(pick(10))) + U");\n";
            }
        }

        // The start of the line holding position at, or of the next line.
        std::size_t lineStart(std::size_t at) const
        {
            while (at > 0 && text[at - 1] != U'\n') {
                --at;
            }
            return at;
        }
        // The position just past the last of the given number of lines, or the end of the text
        // when fewer are left. In "ab\ncd\n" from 0, one line gives 3, two give 6 and five also
        // give 6.
        std::size_t lineEnd(std::size_t at, std::size_t lines) const
        {
            for (; lines > 0 && at < text.size(); --lines) {
                while (at < text.size() && text[at] != U'\n') {
                    ++at;
                }
                at += at < text.size() ? 1 : 0;
            }
            return at;
        }

        // Edits to the text go through here, which keeps text and txns in step.
        void apply(std::vector<Patch> txn)
        {
            for (const auto& p : txn) {
                text.replace(p.pos, p.del, p.ins);
            }
            txns.push_back(std::move(txn));
        }

        void typeLine()
        {
            for (char32_t c : line()) {
                // About one key in forty is mistyped first and taken back, in two transactions
                // that leave the cursor alone. At cursor 10: insert at 10, delete at 10, then the
                // right key at 10, and the cursor is 11.
                if (pick(40) == 0) {
                    apply({{cursor, 0, std::u32string(1, U'a' + static_cast<char32_t>(pick(26)))}});
                    apply({{cursor, 1, U""}});
                }
                apply({{cursor++, 0, std::u32string(1, c)}});
            }
        }

        // Of 100 rolls, 70 type a line, 10 paste, 10 delete, 5 move a block and 5 move just the
        // cursor.
        void act()
        {
            const std::size_t roll = pick(100);
            // Above this size every action deletes, whatever the roll, which keeps the text from
            // growing on.
            const bool large = text.size() > 150000;
            if (roll < 70 && !large) {
                typeLine();
            } else if (roll < 80 && !large) {
                // Paste a copy of some lines from elsewhere.
                const std::size_t from = lineStart(pick(text.size() + 1));
                const std::u32string block = text.substr(from, lineEnd(from, 3 + pick(60)) - from);
                if (!block.empty()) {
                    apply({{cursor, 0, block}});
                    cursor += block.size();
                }
            } else if (roll < 90 || large) {
                const std::size_t from = lineStart(pick(text.size() + 1));
                const std::size_t to = lineEnd(from, 1 + pick(40));
                if (to > from) {
                    apply({{from, to - from, U""}});
                }
                cursor = from;
            } else if (roll < 95) {
                // Cut some lines and paste them at another line.
                const std::size_t from = lineStart(pick(text.size() + 1));
                const std::size_t to = lineEnd(from, 1 + pick(30));
                const std::u32string block = text.substr(from, to - from);
                const std::size_t rest = text.size() - block.size();
                // Drawn in the text without the block, because the paste applies after the cut.
                // Cutting the first line of "a\nb\nc\n" leaves "b\nc\n"; a drawn 3 backs up to 2,
                // the paste there gives "b\na\nc\n", and the cursor ends at 4.
                std::size_t at = pick(rest + 1);
                const std::u32string after = text.substr(0, from) + text.substr(to);
                while (at > 0 && after[at - 1] != U'\n') {
                    --at;
                }
                if (!block.empty()) {
                    apply({{from, block.size(), U""}, {at, 0, block}});
                }
                cursor = at + block.size();
            } else {
                cursor = lineStart(pick(text.size() + 1));
            }
            // The branches above already stay within the text; the clamp holds for new ones too,
            // as text.replace throws on a position past the end.
            cursor = std::min(cursor, text.size());
        }
    };
};

} // namespace tf::crdt
