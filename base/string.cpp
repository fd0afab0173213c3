#include "base/string.h"

#include "base/format.h"
#include "base/text.h"

#include <cstdarg>
#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_map>

namespace halvex {

template <class Char>
typename basic_string_t<Char>::block_t* basic_string_t<Char>::make(const Char* text, std::size_t length)
{
    // Built from null or "" gives the null (empty) string.
    if (length == 0) return nullptr;
    void* memory = std::malloc(sizeof(block_t) + (length + 1) * sizeof(Char));
    if (!memory) throw std::bad_alloc();
    auto* b = new (memory) block_t{{1}, length, {0}};
    if (text) std::char_traits<Char>::copy(b->chars(), text, length);
    b->chars()[length] = Char(0);
    return b;
}

template <class Char> const Char* basic_string_t<Char>::empty_text()
{
    static const Char nothing[1] = {Char(0)};
    return nothing;
}

template <class Char> void basic_string_t<Char>::release()
{
    if (block_ && block_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block_->~block_t();
        std::free(block_);
    }
    block_ = nullptr;
}

template <class Char>
std::strong_ordering basic_string_t<Char>::compare(std::basic_string_view<Char> a, std::basic_string_view<Char> b)
{
    using unit = std::make_unsigned_t<Char>;
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unit>(a[i]);
        const auto y = static_cast<unit>(b[i]);
        if (x != y) return x <=> y;
    }
    return a.size() <=> b.size();
}

template <class Char> std::uint32_t basic_string_t<Char>::hash() const
{
    constexpr std::uint32_t basis = 2166136261u;
    if (!block_) return basis;
    const std::uint32_t cached = block_->hash.load(std::memory_order_relaxed);
    if (cached) return cached;
    std::uint32_t h = basis;
    const std::size_t step = block_->length / 10 + 1;
    const Char* c = block_->chars();
    for (std::size_t i = 0; i < block_->length; i += step) {
        h *= 16777619u;
        if constexpr (sizeof(Char) == 1)
            h ^= static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c[i])));
        else
            h ^= static_cast<std::uint32_t>(static_cast<std::int32_t>(c[i]));
    }
    if (h == 0) h = 1;
    block_->hash.store(h, std::memory_order_relaxed);
    return h;
}

template <class Char> basic_string_t<Char> basic_string_t<Char>::upper() const
{
    if (!block_) return {};
    basic_string_t out(c_str(), size());
    Char* c = out.block_->chars();
    for (std::size_t i = 0; i < out.size(); ++i) {
        if constexpr (sizeof(Char) == 1) {
            const auto b = static_cast<unsigned char>(c[i]);
            if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
                ++i; // the trail byte may look like a letter
                continue;
            }
        }
        if (c[i] >= Char('a') && c[i] <= Char('z')) c[i] = static_cast<Char>(c[i] - ('a' - 'A'));
    }
    return out;
}

template <class Char> std::wstring basic_string_t<Char>::to_wstring() const
{
    if constexpr (sizeof(Char) == 1)
        return to_wide(c_str(), static_cast<int>(size()));
    else
        return std::wstring(c_str(), size());
}

template <class Char> basic_string_t<Char> basic_string_t<Char>::format(const Char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::basic_string<Char> text = halvex::vformat(format, args);
    va_end(args);
    return basic_string_t(text);
}

template <class Char> basic_string_t<Char> basic_string_t<Char>::intern(std::basic_string_view<Char> text)
{
    static std::mutex mutex;
    static std::unordered_map<std::basic_string<Char>, basic_string_t> table;
    if (text.empty()) return {};
    std::lock_guard lock(mutex);
    auto [it, added] = table.try_emplace(std::basic_string<Char>(text));
    if (added) it->second = basic_string_t(text);
    return it->second;
}

template class basic_string_t<char>;
template class basic_string_t<wchar_t>;

basic_string_t<char> string_cast_t<char, wchar_t>::operator()(std::wstring_view text) const
{
    // Converted in the thread's kept buffer: only the string's own block is new.
    thread_local std::string converted;
    to_multibyte_into(converted, text);
    return basic_string_t<char>(converted);
}

} // namespace halvex
