/*
 * Orders file names the way a person counts. Key folds a name, and Compare walks two folded keys
 * side by side, weighing digit runs as numbers and other characters by Rank. Names that tie there
 * are settled by their unfolded code units. The sort computes each key once and keeps it beside
 * its text, rather than folding again at every comparison.
 */
#include "packing/name_order.h"

#include <algorithm>

#include "export/file_names.h"

namespace {

using Char = CString::Char;

bool IsDigit(Char c) { return c >= u'0' && c <= u'9'; }

// Where a character sorts among the others, letters folded as file names fold them.
uint32_t Rank(Char folded) {
    // Each group gets its own range above any 16-bit character, so '9' (0x10039) comes before 'A'
    // (0x20041). Only capitals count as ASCII letters here, so the input must be folded already.
    if (folded < 0x80) {
        if (IsDigit(folded)) return 0x10000 + folded;
        if (folded >= u'A' && folded <= u'Z') return 0x20000 + folded;
        return folded;  // spaces, punctuation and symbols first
    }
    return 0x30000 + folded;
}

int Compare(const std::u16string& a, const std::u16string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            size_t endA = i, endB = j;
            while (endA < a.size() && IsDigit(a[endA])) ++endA;
            while (endB < b.size() && IsDigit(b[endB])) ++endB;
            while (i + 1 < endA && a[i] == u'0') ++i;  // leading zeros add nothing to the value
            while (j + 1 < endB && b[j] == u'0') ++j;
            // With leading zeros skipped, the longer run is the larger number: "007" leaves one
            // digit and comes before "10". Nothing is converted to an integer, so long runs cannot
            // overflow.
            if (endA - i != endB - j) return endA - i < endB - j ? -1 : 1;
            const int digits = a.compare(i, endA - i, b, j, endB - j);
            if (digits != 0) return digits;
            i = endA;
            j = endB;
            continue;
        }
        const uint32_t ra = Rank(a[i]), rb = Rank(b[j]);
        if (ra != rb) return ra < rb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

std::u16string Key(const CString& name) { return FileNameKey(name).Str(); }

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int CompareNamesLogically(const CString& a, const CString& b) {
    const int logical = Compare(Key(a), Key(b));
    if (logical != 0) return logical;
    // "IMG_01" and "img_1" tie above; their code units put "IMG_01" first.
    return a.Str().compare(b.Str());
}

void SortNamesLogically(std::vector<std::string>& utf8Names) {
    struct Named { std::u16string key, name; std::string text; };
    std::vector<Named> named;
    named.reserve(utf8Names.size());
    for (std::string& text : utf8Names) {
        // The name is taken before text is moved away; the caller's strings are filled again by
        // the last loop.
        const CString name = CString::FromUtf8(FileNameOf(text));
        named.push_back({Key(name), name.Str(), std::move(text)});
    }
    std::sort(named.begin(), named.end(), [](const Named& a, const Named& b) {
        const int logical = Compare(a.key, b.key);
        return logical != 0 ? logical < 0 : a.name < b.name;
    });
    for (size_t i = 0; i < named.size(); ++i) utf8Names[i] = std::move(named[i].text);
}
