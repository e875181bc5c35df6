// Arrays of records held in memory taken from the system in whole pages.  Such memory comes
// zeroed, only the pages written take memory, and growing moves the pages instead of copying
// the records: the symbol records and the deferred records of a long source grow to megabytes,
// and a vector would copy them at every doubling and touch each new block's pages once more.
#pragma once
#include <cstddef>
#include <new>
#include <type_traits>

namespace pages {
// Zeroed memory of `bytes` (a multiple of the page size); nullptr when the system has none.
void* map(size_t bytes);
// The same memory grown to `new_bytes`, possibly at another address; nullptr on failure, and
// then `p` stays as it was.
void* grow(void* p, size_t old_bytes, size_t new_bytes);
void unmap(void* p, size_t bytes);
// Asks for large pages: a table read at random places then needs far fewer address
// translations.
void prefer_large(void* p, size_t bytes);
// Makes the pages of [p, p + bytes) present and writable now, in one call instead of one fault
// per page; false when the system cannot.
bool populate(void* p, size_t bytes);
}  // namespace pages

template <class T>
class PageArray {
    static_assert(std::is_trivially_copyable<T>::value, "records are moved with their pages");

public:
    PageArray() = default;
    PageArray(const PageArray&) = delete;
    PageArray& operator=(const PageArray&) = delete;
    ~PageArray() { release(); }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T& back() { return data_[size_ - 1]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

    void push_back(const T& v) {
        if (size_ == ready_) make_room();
        ::new (static_cast<void*>(data_ + size_)) T(v);
        ++size_;
    }

    // A new record of default values at the end, built in place.
    T& append() {
        if (size_ == ready_) make_room();
        return *::new (static_cast<void*>(data_ + size_++)) T();
    }

    // Room for `n` records without growing.
    void reserve(size_t n) {
        if (n <= cap_) return;
        size_t bytes = round_up(n * sizeof(T));
        void* p = data_ ? pages::grow(data_, cap_bytes_, bytes) : pages::map(bytes);
        if (!p) throw std::bad_alloc();
        data_ = static_cast<T*>(p);
        cap_bytes_ = bytes;
        cap_ = bytes / sizeof(T);
    }

    // `n` records of zero bytes in fresh memory, in place of the old ones; `large` asks for
    // large pages.
    void assign_zeroed(size_t n, bool large) {
        release();
        if (!n) return;
        size_t bytes = round_up(n * sizeof(T));
        void* p = pages::map(bytes);
        if (!p) throw std::bad_alloc();
        if (large) pages::prefer_large(p, bytes);
        data_ = static_cast<T*>(p);
        cap_bytes_ = bytes;
        cap_ = bytes / sizeof(T);
        size_ = n;
        ready_ = n;
        populate_ = false;  // a table written at random places: its pages come as used
    }

private:
    static constexpr size_t INITIAL_BYTES = 65536;
    static size_t round_up(size_t bytes) { return (bytes + INITIAL_BYTES - 1) / INITIAL_BYTES * INITIAL_BYTES; }
    void release() {
        if (data_) pages::unmap(data_, cap_bytes_);
        data_ = nullptr;
        size_ = cap_ = cap_bytes_ = ready_ = 0;
    }

    // Room for the next record, when the present pages are full (size_ <= ready_ <= cap_, so a
    // full array is among them): out of line, so that an append is a test and a store.
    [[gnu::noinline]] void make_room() {
        if (size_ == cap_) reserve(cap_ ? 2 * cap_ : INITIAL_BYTES / sizeof(T));
        make_ready();
    }

    // The array is filled from its start: the pages of the next records are made present
    // INITIAL_BYTES at a time, one call where each page would fault on its first write.
    void make_ready() {
        size_t end = ready_ + INITIAL_BYTES / sizeof(T);
        if (end > cap_) end = cap_;
        if (populate_) {
            char* from = reinterpret_cast<char*>(data_) + (ready_ * sizeof(T)) / PAGE * PAGE;
            char* to = reinterpret_cast<char*>(data_) + (end * sizeof(T) + PAGE - 1) / PAGE * PAGE;
            populate_ = pages::populate(from, size_t(to - from));
        }
        ready_ = end;
    }

    static constexpr size_t PAGE = 4096;
    T* data_ = nullptr;
    size_t size_ = 0, cap_ = 0, cap_bytes_ = 0;
    size_t ready_ = 0;        // records whose pages are present
    bool populate_ = true;  // false: pages come on their first write
};
