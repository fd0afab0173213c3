#pragma once
// The engine's tagged value: a 32-bit tag and an 8-byte payload, 16 bytes in all. Menu
// rows keep one as their user value and poke the low 32 bits of an integer payload, so
// the payload is a plain little-endian 64-bit integer at offset 8.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace any {

class CAny {
public:
    enum tag_t : std::uint32_t {
        tag_empty = 0,
        tag_bool = 1,
        tag_int64 = 2,
        tag_uint64 = 3,
        tag_real = 4, // 32-bit float
        tag_string = 5,
        tag_array = 6,
        tag_object = 7,
        tag_holder = 8, // any other type, e.g. a double that does not fit a float
    };
    using array_t = std::vector<CAny>;
    using object_t = std::map<std::string, CAny>;

    // The owned body of a tag-8 value.
    struct holder_t {
        virtual ~holder_t() = default;
        virtual const std::type_info& type() const = 0;
        virtual std::unique_ptr<holder_t> clone() const = 0;
    };
    template <class T> struct typed_holder_t final : holder_t {
        explicit typed_holder_t(T v) : value(std::move(v)) {}
        const std::type_info& type() const override { return typeid(T); }
        std::unique_ptr<holder_t> clone() const override { return std::make_unique<typed_holder_t>(value); }
        T value;
    };

    CAny() noexcept { payload_.i = 0; }
    CAny(bool v) noexcept : tag_(tag_bool) { payload_.i = 0, payload_.b = v; }
    CAny(int v) noexcept : tag_(tag_int64) { payload_.i = v; }
    CAny(long v) noexcept : tag_(tag_int64) { payload_.i = v; }
    CAny(long long v) noexcept : tag_(tag_int64) { payload_.i = v; }
    CAny(unsigned v) noexcept : tag_(tag_uint64) { payload_.u = v; }
    CAny(unsigned long v) noexcept : tag_(tag_uint64) { payload_.u = v; }
    CAny(unsigned long long v) noexcept : tag_(tag_uint64) { payload_.u = v; }
    CAny(float v) noexcept : tag_(tag_real) { payload_.i = 0, payload_.f = v; }
    // A double that a float holds exactly is stored as a real, any other in a holder.
    CAny(double v);
    CAny(const char* text) : CAny(std::string(text ? text : "")) {}
    CAny(std::string text);
    CAny(array_t values);
    CAny(object_t members);

    template <class T> static CAny hold(T value)
    {
        CAny a;
        a.tag_ = tag_holder;
        a.payload_.p = new typed_holder_t<T>(std::move(value));
        return a;
    }

    CAny(const CAny& other);
    CAny(CAny&& other) noexcept;
    CAny& operator=(const CAny& other);
    CAny& operator=(CAny&& other) noexcept;
    ~CAny() { reset(); }

    void reset() noexcept;
    std::uint32_t tag() const { return tag_; }
    bool empty() const { return tag_ == tag_empty; }

    // Raw payload access; the caller checks the tag.
    bool bool_value() const { return payload_.b; }
    std::int64_t int64_value() const { return payload_.i; }
    std::uint64_t uint64_value() const { return payload_.u; }
    float real_value() const { return payload_.f; }
    const std::string& string_value() const { return *static_cast<const std::string*>(payload_.p); }
    const array_t& array_value() const { return *static_cast<const array_t*>(payload_.p); }
    array_t& array_value() { return *static_cast<array_t*>(payload_.p); }
    const object_t& object_value() const { return *static_cast<const object_t*>(payload_.p); }
    object_t& object_value() { return *static_cast<object_t*>(payload_.p); }
    const holder_t* holder() const { return tag_ == tag_holder ? static_cast<const holder_t*>(payload_.p) : nullptr; }
    // The held value of type T, or null.
    template <class T> const T* held() const
    {
        const holder_t* h = holder();
        return h && h->type() == typeid(T) ? &static_cast<const typed_holder_t<T>*>(h)->value : nullptr;
    }
    // The low 32 bits of an integer payload, read and written in place.
    std::int32_t& low32() { return payload_.low32; }
    std::int32_t low32() const { return payload_.low32; }

    // Member by key of an object (missing member or not an object: an empty value) and
    // element by index of an array (out of range or not an array: an empty value).
    const CAny& operator[](const std::string& key) const;
    const CAny& operator[](std::size_t index) const;
    const CAny& operator[](int index) const { return (*this)[static_cast<std::size_t>(index < 0 ? -1 : index)]; }
    const CAny& operator[](const char* key) const { return (*this)[std::string(key)]; }
    std::size_t size() const;

    // Conversions: the converted value when this one converts, else a copy of this one.
    // as_bool: integers non-zero, reals at least 0.5, "true"/"false" or integer text,
    // held bools and doubles. as_float: bools 1/0, integers, strings through atof, held
    // doubles. as_int64: bools, unsigned integers, reals truncated, integer text, held doubles.
    CAny as_bool() const;
    CAny as_float() const;
    CAny as_int64() const;
    // A held double: bools 1/0, integers and floats converted, strings parsed as reals, held
    // long doubles narrowed; a held double is returned as it is, anything else unchanged.
    CAny as_double() const;
    // The double `as_double` would hold, without holding it: false where it would hold none.
    bool to_double(double& out) const;
    // The member of an object with that key; an empty value otherwise.
    const CAny& find_member(std::string_view key) const;

private:
    std::uint32_t tag_ = tag_empty;
    std::uint32_t reserved_ = 0;
    union {
        std::int64_t i;
        std::uint64_t u;
        float f;
        bool b;
        void* p;
        std::int32_t low32;
    } payload_;
};

static_assert(sizeof(CAny) == 16, "the tagged value is 16 bytes");

} // namespace any

using data_value_t = any::CAny;

// Text form: bools "true"/"false", integers and reals in decimal (reals shortest round
// trip), strings unchanged, anything else empty.
std::string hvdl_value_to_text(const any::CAny& value);

// A value as text for messages: empty "unknown", bools, numbers, strings, "[a,b]" arrays,
// "{k:v,...}" objects, held doubles as numbers and any other held type as "(<type name>)".
void data_value_text(std::ostream& out, const any::CAny& value);
// "(<held type>)" for a holder's demangled run-time type name, with "class "/"struct "
// dropped and no blank before a closing '>'; "(UNKNOWN)" for a name of another form.
std::string held_type_text(const std::string& holder_name);
