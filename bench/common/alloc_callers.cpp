#include "bench/common/alloc_callers.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <fstream>
#include <iterator>
#include <link.h>
#include <map>
#include <string_view>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void* __libc_valloc(std::size_t);
void* __libc_pvalloc(std::size_t);
}

namespace bench::callers {
namespace {

// Frames kept per allocation: enough to pass the allocator, the runtime and a driver's own
// layers and still reach our code.
constexpr int depth = 40;
// Distinct stacks kept; a frame of the program makes far fewer.
constexpr std::size_t slots = 1 << 14;

struct stack_t {
    std::uint64_t key = 0; // 0: free
    int frames = 0;
    std::array<void*, depth> pcs{};
    std::uint64_t count = 0;
};

stack_t table[slots];
std::atomic<bool> on{false};
std::atomic_flag table_lock = ATOMIC_FLAG_INIT;
std::atomic<std::uint64_t> unrecorded{0};
// The unwinder allocates the first time it runs, and a driver's allocator may call into
// another: an allocation made while this thread records one is not recorded.
thread_local bool inside = false;

std::uint64_t hash_of(void* const* pcs, int n)
{
    std::uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < n; ++i) {
        h ^= std::uint64_t(reinterpret_cast<std::uintptr_t>(pcs[i]));
        h *= 1099511628211ull;
    }
    return h | 1;
}

void note()
{
    if (!on.load(std::memory_order_relaxed) || inside) return;
    inside = true;
    void* pcs[depth];
    const int n = backtrace(pcs, depth);
    const std::uint64_t key = hash_of(pcs, n);
    while (table_lock.test_and_set(std::memory_order_acquire)) {
    }
    bool kept = false;
    for (std::size_t i = 0, slot = key % slots; i < slots; ++i, slot = (slot + 1) % slots) {
        stack_t& s = table[slot];
        if (s.key == 0) {
            s.key = key;
            s.frames = n;
            std::copy(pcs, pcs + n, s.pcs.begin());
        } else if (s.key != key || s.frames != n || !std::equal(pcs, pcs + n, s.pcs.begin())) {
            continue;
        }
        ++s.count;
        kept = true;
        break;
    }
    table_lock.clear(std::memory_order_release);
    if (!kept) unrecorded.fetch_add(1, std::memory_order_relaxed);
    inside = false;
}

// The functions of the executable from its own symbol table (which holds the local functions
// that the dynamic one leaves out), by address once loaded.
class symbols_t {
public:
    symbols_t()
    {
        dl_iterate_phdr(
            [](dl_phdr_info* info, std::size_t, void* self) {
                static_cast<symbols_t*>(self)->bias_ = info->dlpi_addr;
                return 1; // the executable comes first
            },
            this);
        std::ifstream file("/proc/self/exe", std::ios::binary);
        // The names point into the image, which the table keeps.
        image_.assign(std::istreambuf_iterator<char>(file), {});
        const std::string& image = image_;
        if (image.size() < sizeof(Elf64_Ehdr)) return;
        Elf64_Ehdr header;
        std::memcpy(&header, image.data(), sizeof header);
        for (unsigned i = 0; i < header.e_shnum; ++i) {
            const auto section = read<Elf64_Shdr>(image, header.e_shoff + i * sizeof(Elf64_Shdr));
            if (section.sh_type != SHT_SYMTAB) continue;
            const auto strings = read<Elf64_Shdr>(image, header.e_shoff + section.sh_link * sizeof(Elf64_Shdr));
            for (std::size_t at = section.sh_offset; at + sizeof(Elf64_Sym) <= section.sh_offset + section.sh_size;
                 at += sizeof(Elf64_Sym)) {
                const auto sym = read<Elf64_Sym>(image, at);
                if (ELF64_ST_TYPE(sym.st_info) != STT_FUNC || sym.st_value == 0) continue;
                if (strings.sh_offset + sym.st_name >= image.size()) continue;
                functions_.push_back(
                    {sym.st_value + bias_, sym.st_size, image.c_str() + strings.sh_offset + sym.st_name});
            }
        }
        std::sort(functions_.begin(), functions_.end(),
                  [](const function_t& a, const function_t& b) { return a.start < b.start; });
    }

    // The demangled name of the function holding a return address; empty when none does.
    std::string name_of(std::uintptr_t pc) const
    {
        auto it = std::upper_bound(functions_.begin(), functions_.end(), pc - 1,
                                   [](std::uintptr_t a, const function_t& f) { return a < f.start; });
        if (it == functions_.begin()) return {};
        --it;
        if (pc - 1 >= it->start + std::max<std::uint64_t>(it->size, 1)) return {};
        return demangle(it->name);
    }

    static std::string demangle(const char* name)
    {
        int status = 0;
        char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
        std::string out = status == 0 && text ? text : name;
        std::free(text);
        return out;
    }

private:
    struct function_t {
        std::uintptr_t start;
        std::uint64_t size;
        const char* name;
    };
    template <class T> static T read(const std::string& image, std::size_t at)
    {
        T value{};
        if (at + sizeof(T) <= image.size()) std::memcpy(&value, image.data() + at, sizeof(T));
        return value;
    }

    std::uintptr_t bias_ = 0;
    std::string image_;
    std::vector<function_t> functions_;
};

// "ret ns::f<T>(args) const" -> "ns::f<T>".
std::string bare_name(std::string name)
{
    const std::string anon = "(anonymous namespace)";
    for (std::size_t at; (at = name.find(anon)) != std::string::npos;)
        name.replace(at, anon.size(), "{anon}");
    int level = 0;
    std::size_t cut = name.size(), space = std::string::npos;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<') ++level;
        if (c == '>') --level;
        if (level > 0) continue;
        if (c == ' ') space = i;
        if (c == '(' && !(i >= 8 && name.compare(i - 8, 8, "operator") == 0)) {
            cut = i;
            break;
        }
    }
    const std::size_t from = space == std::string::npos || space > cut ? 0 : space + 1;
    return name.substr(from, cut - from);
}

bool starts_with(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// The allocator itself and the runtime's templates: skipped on the way to the caller.
bool is_plumbing(const std::string& name)
{
    for (const char* prefix : {"std::", "__gnu_cxx::", "operator new", "operator delete", "malloc", "calloc", "realloc",
                               "memalign", "posix_memalign", "aligned_alloc", "valloc", "pvalloc",
                               "bench::callers::", "{anon}::allocate", "__libc_", "backtrace"})
        if (starts_with(name, prefix)) return true;
    return name.empty();
}

// Shared libraries that only pass an allocation on for whoever called them.
bool is_runtime_library(std::string_view file)
{
    const std::string_view base = file.substr(file.rfind('/') == std::string_view::npos ? 0 : file.rfind('/') + 1);
    for (const char* prefix : {"libc.so", "libstdc++", "libm.so", "libgcc_s", "ld-linux", "libpthread"})
        if (starts_with(base, prefix)) return true;
    return false;
}

} // namespace

void clear()
{
    while (table_lock.test_and_set(std::memory_order_acquire)) {
    }
    std::fill(std::begin(table), std::end(table), stack_t{});
    table_lock.clear(std::memory_order_release);
    unrecorded = 0;
}

void set_recording(bool recording)
{
    if (recording) {
        // The unwinder loads itself on its first use; not while recording.
        void* warm[2];
        backtrace(warm, 2);
    }
    on.store(recording, std::memory_order_relaxed);
}

summary_t summarise(const std::vector<std::string>& marked_functions)
{
    const bool was_on = on.exchange(false);
    const symbols_t symbols;
    Dl_info self{};
    dladdr(reinterpret_cast<void*>(&summarise), &self);
    std::map<std::string, std::map<std::string, std::uint64_t>> ours, libraries;
    summary_t out;
    out.unrecorded = unrecorded;
    for (const stack_t& s : table) {
        if (s.key == 0) continue;
        std::string first, chain, library;
        bool marked = false;
        int chained = 0;
        for (int i = 0; i < s.frames; ++i) {
            Dl_info info{};
            const auto pc = reinterpret_cast<std::uintptr_t>(s.pcs[i]);
            if (!dladdr(s.pcs[i], &info)) continue;
            if (info.dli_fbase != self.dli_fbase) {
                if (first.empty() && library.empty() && !is_runtime_library(info.dli_fname ? info.dli_fname : ""))
                    library = info.dli_fname ? info.dli_fname : "?";
                continue;
            }
            const std::string name = bare_name(symbols.name_of(pc));
            for (const std::string& m : marked_functions)
                if (name.find(m) != std::string::npos) marked = true;
            if (is_plumbing(name)) continue;
            if (first.empty()) {
                first = name;
            } else if (chained < 3) {
                chain += (chain.empty() ? "" : " < ") + name;
                ++chained;
            }
        }
        if (!library.empty()) {
            out.libraries += s.count;
            libraries[library.substr(library.rfind('/') + 1)][first.empty() ? "?" : first] += s.count;
        } else if (!first.empty()) {
            out.ours += s.count;
            if (marked) out.marked += s.count;
            ours[first][chain] += s.count;
        } else {
            out.libraries += s.count;
            libraries["(runtime)"]["?"] += s.count;
        }
    }
    const auto ranked = [](const std::map<std::string, std::map<std::string, std::uint64_t>>& groups) {
        std::vector<caller_t> list;
        for (const auto& [name, chains] : groups) {
            caller_t c{name, {}, 0};
            std::uint64_t best = 0;
            for (const auto& [chain, count] : chains) {
                c.count += count;
                if (count > best) best = count, c.chain = chain;
            }
            list.push_back(std::move(c));
        }
        std::sort(list.begin(), list.end(), [](const caller_t& a, const caller_t& b) { return a.count > b.count; });
        return list;
    };
    out.our_callers = ranked(ours);
    out.library_callers = ranked(libraries);
    on.store(was_on);
    return out;
}

void print(const summary_t& summary, double frames, std::size_t top)
{
    const double n = frames > 0 ? frames : 1;
    std::printf("  our code: %.2f allocations a frame (%.2f of them marked); other libraries: %.2f; "
                "unrecorded: %llu\n",
                double(summary.ours) / n, double(summary.marked) / n, double(summary.libraries) / n,
                static_cast<unsigned long long>(summary.unrecorded));
    const auto list = [&](const char* title, const std::vector<caller_t>& callers, const char* via) {
        if (!callers.empty()) std::printf("  %s:\n", title);
        for (std::size_t i = 0; i < callers.size() && i < top; ++i)
            std::printf("    %9.2f  %s%s%s\n", double(callers[i].count) / n, callers[i].name.c_str(),
                        callers[i].chain.empty() ? "" : via, callers[i].chain.c_str());
    };
    list("our callers a frame", summary.our_callers, " < ");
    list("other libraries a frame", summary.library_callers, ", most from ");
    std::fflush(stdout);
}

} // namespace bench::callers

// The C library's allocators, recording their callers and passing on to the real ones.
namespace {
void* noted(void* p)
{
    bench::callers::note();
    return p;
}
} // namespace

extern "C" {
void* malloc(std::size_t n) noexcept
{
    return noted(__libc_malloc(n));
}
void* calloc(std::size_t count, std::size_t n) noexcept
{
    return noted(__libc_calloc(count, n));
}
void* realloc(void* old, std::size_t n) noexcept
{
    return noted(__libc_realloc(old, n));
}
void* memalign(std::size_t alignment, std::size_t n) noexcept
{
    return noted(__libc_memalign(alignment, n));
}
void* aligned_alloc(std::size_t alignment, std::size_t n) noexcept
{
    return noted(__libc_memalign(alignment, n));
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) noexcept
{
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return 22; // EINVAL
    void* p = noted(__libc_memalign(alignment, n));
    if (!p) return 12; // ENOMEM
    *out = p;
    return 0;
}
void* valloc(std::size_t n) noexcept
{
    return noted(__libc_valloc(n));
}
void* pvalloc(std::size_t n) noexcept
{
    return noted(__libc_pvalloc(n));
}
}
