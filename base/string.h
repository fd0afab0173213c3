#pragma once
// The engine string: one pointer to a shared heap block {reference count, length, cached
// hash, characters, NUL}. The null pointer is the empty string; copies share the block.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace halvex {

template <class Char> class basic_string_t {
public:
    basic_string_t() = default;
    basic_string_t(const Char* text) : basic_string_t(text, text ? std::char_traits<Char>::length(text) : 0) {}
    basic_string_t(const Char* text, std::size_t length) : block_(make(text, length)) {}
    basic_string_t(std::basic_string_view<Char> text) : basic_string_t(text.data(), text.size()) {}
    basic_string_t(const std::basic_string<Char>& text) : basic_string_t(text.data(), text.size()) {}
    basic_string_t(const basic_string_t& other) : block_(other.block_)
    {
        if (block_) block_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    // Takes over the other's reference; the other becomes empty.
    basic_string_t(basic_string_t&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    basic_string_t& operator=(basic_string_t other) noexcept
    {
        std::swap(block_, other.block_);
        return *this;
    }
    ~basic_string_t() { release(); }

    std::size_t size() const { return block_ ? block_->length : 0; }
    std::size_t length() const { return size(); }
    bool empty() const { return !block_; }
    const Char* c_str() const { return block_ ? block_->chars() : empty_text(); }
    const Char* data() const { return c_str(); }
    Char operator[](std::size_t i) const { return c_str()[i]; }
    std::basic_string_view<Char> view() const { return {c_str(), size()}; }
    std::basic_string<Char> str() const { return std::basic_string<Char>(c_str(), size()); }
    explicit operator std::basic_string<Char>() const { return str(); }
    // True when both share one block (or both are empty).
    bool same_block(const basic_string_t& other) const { return block_ == other.block_; }

    // FNV-style hash over a sample of at most about ten characters; cached in the block.
    std::uint32_t hash() const;
    // A private copy with ASCII a–z in upper case (the byte after a CP932 lead byte is kept).
    basic_string_t upper() const;
    // The text as wide characters (narrow text is CP932).
    std::wstring to_wstring() const;
    // printf rules with the Windows forms ("%I32i", "%S"…); an empty format gives "".
    static basic_string_t format(const Char* format, ...);
    // One shared block per distinct text.
    static basic_string_t intern(std::basic_string_view<Char> text);

    friend basic_string_t operator+(const basic_string_t& a, const basic_string_t& b)
    {
        if (a.empty()) return b;
        if (b.empty()) return a;
        basic_string_t out;
        out.block_ = make(nullptr, a.size() + b.size());
        std::char_traits<Char>::copy(out.block_->chars(), a.c_str(), a.size());
        std::char_traits<Char>::copy(out.block_->chars() + a.size(), b.c_str(), b.size());
        return out;
    }
    // Byte-for-byte (unit-for-unit) comparison, multi-byte text included.
    friend bool operator==(const basic_string_t& a, const basic_string_t& b)
    {
        return a.block_ == b.block_ || a.view() == b.view();
    }
    friend auto operator<=>(const basic_string_t& a, const basic_string_t& b) { return compare(a.view(), b.view()); }

private:
    struct block_t {
        std::atomic<int> refs;
        std::size_t length;
        mutable std::atomic<std::uint32_t> hash;
        Char* chars() { return reinterpret_cast<Char*>(this + 1); }
        const Char* chars() const { return reinterpret_cast<const Char*>(this + 1); }
    };
    static block_t* make(const Char* text, std::size_t length);
    static const Char* empty_text();
    static std::strong_ordering compare(std::basic_string_view<Char> a, std::basic_string_view<Char> b);
    void release();

    block_t* block_ = nullptr;
};

using string_t = basic_string_t<char>;
using wstring_t = basic_string_t<wchar_t>;

// Conversions between engine strings and wide text in the thread code page (CP932).
template <class To, class From> struct string_cast_t;

template <> struct string_cast_t<char, wchar_t> {
    template <class Result> struct work_t {
        Result operator()(std::wstring_view text) const;
    };
    basic_string_t<char> operator()(std::wstring_view text) const;
};

template <> struct string_cast_t<wchar_t, char> {
    std::wstring operator()(const basic_string_t<char>& text) const { return text.to_wstring(); }
};

template <> struct string_cast_t<char, wchar_t>::work_t<basic_string_t<char>> {
    basic_string_t<char> operator()(std::wstring_view text) const { return string_cast_t<char, wchar_t>{}(text); }
};

} // namespace halvex

template <class Char> struct std::hash<halvex::basic_string_t<Char>> {
    std::size_t operator()(const halvex::basic_string_t<Char>& s) const { return s.hash(); }
};
