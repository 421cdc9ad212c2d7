// String descriptors and the pool of temporary descriptors.
//
// A temporary string (bit 31 of the length) is released by the operation that
// receives it. Pool nodes are taken and returned through two intrusive lists;
// a descriptor belongs to the pool exactly when it is the descriptor of one of
// the pool's nodes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "vq/vq.h"

namespace vq {

namespace {

constexpr int POOL_SIZE = 256;
constexpr uint32_t LENGTH_MASK = 0x7FFFFFFFu;

struct PoolNode {
    PoolNode *prev;
    PoolNode *next;
    StringDescriptor desc;
    bool in_use;
};

PoolNode pool[POOL_SIZE];
PoolNode *free_list = nullptr;
PoolNode *used_list = nullptr;
bool pool_built = false;
StringDescriptor shared_empty{};

void push(PoolNode *&list, PoolNode *node) {
    node->prev = nullptr;
    node->next = list;
    if (list) list->prev = node;
    list = node;
}

void unlink(PoolNode *&list, PoolNode *node) {
    if (node->prev) node->prev->next = node->next;
    else list = node->next;
    if (node->next) node->next->prev = node->prev;
    node->prev = node->next = nullptr;
}

void build_pool() {
    if (pool_built) return;
    pool_built = true;
    for (int i = POOL_SIZE - 1; i >= 0; --i) push(free_list, &pool[i]);
}

StringDescriptor *take_node() {
    build_pool();
    PoolNode *node = free_list;
    if (!node) return nullptr;
    unlink(free_list, node);
    push(used_list, node);
    node->in_use = true;
    node->desc = StringDescriptor{};
    return &node->desc;
}

PoolNode *node_of(StringDescriptor *desc) {
    auto addr = reinterpret_cast<uintptr_t>(desc);
    auto base = reinterpret_cast<uintptr_t>(&pool[0]);
    auto end = reinterpret_cast<uintptr_t>(&pool[POOL_SIZE]);
    if (addr < base || addr >= end) return nullptr;
    uintptr_t offset = addr - base;
    if (offset % sizeof(PoolNode) != offsetof(PoolNode, desc)) return nullptr;
    return &pool[offset / sizeof(PoolNode)];
}

bool return_node(StringDescriptor *desc) {
    PoolNode *node = node_of(desc);
    // A node already on the free list must not be pushed twice: that would
    // hand the same descriptor to two owners.
    if (!node || !node->in_use) return false;
    unlink(used_list, node);
    node->in_use = false;
    node->desc = StringDescriptor{};
    push(free_list, node);
    return true;
}

// Capacities are computed in 64 bits; one that does not fit an int together
// with its terminator is refused instead of wrapping.
constexpr int64_t MAX_CAPACITY = std::numeric_limits<int32_t>::max() - 1;

int64_t round_up_32(int64_t length) { return (length + 31) / 32 * 32; }

char *allocate(int64_t capacity) { return static_cast<char *>(std::malloc(static_cast<size_t>(capacity) + 1)); }

void set_length_keep_temp(StringDescriptor *desc, int32_t length) {
    desc->length = static_cast<int32_t>((static_cast<uint32_t>(desc->length) & ~LENGTH_MASK) |
                                        static_cast<uint32_t>(length));
}

// An address inside the pool that is no descriptor of it is refused before
// it is read: it is no descriptor at all.
bool inside_pool(const StringDescriptor *desc) {
    auto addr = reinterpret_cast<uintptr_t>(desc);
    return addr >= reinterpret_cast<uintptr_t>(&pool[0]) && addr < reinterpret_cast<uintptr_t>(&pool[POOL_SIZE]);
}

}  // namespace


extern "C" StringDescriptor *rt_str_empty(void) { return &shared_empty; }

// A null text or a negative length gives an empty string over the text.
extern "C" StringDescriptor *rt_str_from_literal(const char *text, int32_t length) {
    StringDescriptor *desc = take_node();
    if (!desc) return &shared_empty;
    if (!text || length < 0) length = 0;
    desc->data = const_cast<char *>(text);
    desc->length = length;
    desc->capacity = length;
    return desc;
}

extern "C" StringDescriptor *rt_str_from_cstr(const char *text) {
    size_t n = text ? std::strlen(text) : 0;
    if (n > static_cast<size_t>(std::numeric_limits<int32_t>::max())) n = 0;
    return rt_str_from_literal(text, static_cast<int32_t>(n));
}

extern "C" StringDescriptor *rt_str_alloc(StringDescriptor *desc, int32_t length) {
    if (!desc || length < 0) return nullptr;
    int64_t capacity = round_up_32(length);
    if (capacity > MAX_CAPACITY) return nullptr;
    char *data = allocate(capacity);
    if (!data) {
        capacity = length;
        data = allocate(capacity);
    }
    if (!data) {
        desc->length = desc->capacity = 0;
        return nullptr;
    }
    data[length] = 0;
    desc->data = data;
    desc->length = length;
    desc->capacity = static_cast<int32_t>(capacity);
    return desc;
}

extern "C" StringDescriptor *rt_str_reserve(StringDescriptor *desc, int32_t length, int keep) {
    if (!desc || length < 0) return nullptr;
    int64_t rounded = round_up_32(length);
    int64_t wanted = rounded + rounded / 8;
    if (wanted > MAX_CAPACITY) return nullptr;

    int64_t c = desc->capacity;
    if (desc->data && c >= length && c - c / 8 <= wanted) {
        set_length_keep_temp(desc, length);
        return desc;
    }
    if (keep) {
        void *grown = std::realloc(desc->data, static_cast<size_t>(wanted) + 1);
        int64_t capacity = wanted;
        if (!grown) {
            grown = std::realloc(desc->data, static_cast<size_t>(length) + 1);
            capacity = length;
        }
        if (!grown) return nullptr;
        desc->data = static_cast<char *>(grown);
        desc->capacity = static_cast<int32_t>(capacity);
    } else {
        std::free(desc->data);
        desc->data = allocate(wanted);
        int64_t capacity = wanted;
        if (!desc->data) {
            desc->data = allocate(length);
            capacity = length;
        }
        if (!desc->data) {
            desc->length = desc->capacity = 0;
            return nullptr;
        }
        desc->capacity = static_cast<int32_t>(capacity);
    }
    desc->data[length] = 0;
    set_length_keep_temp(desc, length);
    return desc;
}

extern "C" StringDescriptor *rt_str_alloc_temp(StringDescriptor *desc, int32_t length) {
    bool taken_here = false;
    if (!desc) {
        desc = take_node();
        if (!desc) return nullptr;
        taken_here = true;
    }
    if (!rt_str_reserve(desc, length, 0)) {
        if (taken_here) return_node(desc);
        return nullptr;
    }
    desc->length = static_cast<int32_t>(static_cast<uint32_t>(desc->length) | VQ_STR_TEMP);
    return desc;
}

extern "C" int rt_str_release_temp(StringDescriptor *desc) {
    if (!desc) return -1;
    if (inside_pool(desc) && !node_of(desc)) return -1;
    if (static_cast<uint32_t>(desc->length) & VQ_STR_TEMP) {
        std::free(desc->data);
        desc->data = nullptr;
        desc->length = desc->capacity = 0;
    }
    return return_node(desc) ? 0 : -1;
}

extern "C" void rt_str_copy_terminated(char *destination, const char *source, int32_t count) {
    if (!destination) return;
    if (source && count > 0) {
        std::memcpy(destination, source, static_cast<size_t>(count));
    } else {
        count = 0;
    }
    destination[count] = 0;
}

}  // namespace vq
