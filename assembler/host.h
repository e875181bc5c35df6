// The host services: every file, console, clock and memory access of the assembler.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "pending_file.h"

enum class HostVariant { Standard, Extended };

class Host {
public:
    explicit Host(HostVariant v) : variant_(v) {}
    virtual ~Host();

    // Files.  Handles are small non-negative numbers; -1 is the failure indication.
    virtual int open_file(const char* name);         // existing regular file, for reading
    virtual int open_new_file(const char* name);     // create or truncate, for writing
    virtual int open_append_file(const char* name);  // existing file for writing at its start, else create
    // True when the name is there but is no regular file (a folder, a device, a FIFO).
    virtual bool is_special_file(const char* name);
    // A number that tells an open file from every other one (whatever name opened it).
    virtual uint64_t file_id(int h);
    virtual void close_file(int h);
    virtual long read_bytes(int h, void* buf, size_t n);  // bytes read, 0 at the end, -1 on failure
    // Up to `n` bytes from the file position `offset`, as read_bytes; the handle's own position
    // does not matter and is left where it was.
    virtual long read_at(int h, void* buf, size_t n, uint32_t offset);
    virtual bool write_bytes(int h, const void* buf, size_t n);
    // Several pieces in order with one system call (the linkable file's many small records
    // between large code blocks); `n` at most IOV_MAX.
    virtual bool write_pieces(int h, const struct iovec* pieces, int n);
    virtual bool seek_file(int h, uint32_t offset);
    virtual long seek_end(int h);  // the file size, -1 on failure
    // An output file that takes its name only when complete (see pending_file.h): a new file
    // beside `final_name`, -1 on failure; then commit_file (false when that fails) or
    // discard_file.
    virtual int open_temp_file(const char* final_name, pending::File& f);
    virtual bool commit_file(const pending::File& f);
    virtual void discard_file(const pending::File& f);
    virtual bool rename_file(const char* from, const char* to);
    virtual bool delete_file(const char* name);

    // Console output (buffered); copied to the console copy file when one is set.
    void console(const void* data, size_t n);
    void console(const char* text);
    void set_console_copy(int h) { copy_handle_ = h; }
    void flush();
    // Where console output finally goes: the standard output stream.
    virtual void write_console(const void* data, size_t n);
    // Some console output could not be written, to the standard output or to its copy file.
    bool output_failed() const { return output_failed_; }

    virtual uint32_t avail_mem_kb();
    virtual void get_date(int& year, int& month, int& day);
    virtual void get_time(int& hours, int& minutes, int& seconds, int& hundredths);

    HostVariant variant() const { return variant_; }
    // Counts the calls that may have changed a file (opening one for writing, writing): text read
    // from a file earlier is still its text while the count stays the same.
    uint64_t file_writes() const { return file_writes_; }

private:
    HostVariant variant_;
    uint64_t file_writes_ = 0;
    int copy_handle_ = -1;
    bool output_failed_ = false;
    char out_[65536];
    size_t out_len_ = 0;
};

// The name as the file system sees it: "\" written in a source is a path separator.
std::string host_path(const char* name);
