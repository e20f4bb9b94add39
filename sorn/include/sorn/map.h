// Ordered maps. avl_map is the AVL tree seen as a map; Map, the one the rest of the system uses,
// is a reference-counted handle to an avl_map: copying or assigning a Map shares the one tree, and
// the tree dies with its last handle. Entries are added by operator[] and data, changed in place,
// and only ever removed all together by clear; a pointer to a data value stays valid until then.
#pragma once

#include <cstdint>

#include <sorn/avl.h>
#include <sorn/counting_handle.h>

namespace Sorn {

template <class K, class D>
class avl_map : private avl<K, D> {
 public:
  typedef avl<K, D> treetype;
  typedef typename treetype::node_t nodetype;

  avl_map() = default;
  avl_map(const avl_map&) = delete;
  avl_map& operator=(const avl_map&) = delete;

  using treetype::size;

  void clear() { treetype::clear(); }

  // The data of key, inserted value-initialised when missing; never null.
  D* data(const K& key) {
    bool created;
    return &this->lookup_create(key, created)->data;
  }
  D& operator[](const K& key) { return *data(key); }

  // Writable data of key, or null; never inserts.
  D* find(const K& key) const {
    nodetype* n = this->lookup(key);
    return n ? &n->data : nullptr;
  }
  const D* const_find(const K& key) const { return find(key); }

  class iterator : public treetype::iterator {
   public:
    explicit iterator(const avl_map& m) : treetype::iterator(m) {}
    // Only while the iterator stands on an entry.
    const K& key() const { return this->cur->key; }
    const D& data() const { return this->cur->data; }
  };
};

template <class K, class D>
class Map : private counting_handle<avl_map<K, D>> {
  typedef counting_handle<avl_map<K, D>> handle;

 public:
  Map() { this->init(new avl_map<K, D>); }
  // Copies share the tree (the handle takes a reference); destroying one leaves the others intact.
  Map(const Map&) = default;
  Map& operator=(const Map&) = default;
  ~Map() = default;

  std::uint32_t size() const { return this->self().size(); }
  void clear() { this->self().clear(); }
  D* find(const K& key) const { return this->self().find(key); }
  const D* const_find(const K& key) const { return this->self().const_find(key); }
  D* data(const K& key) { return this->self().data(key); }
  D& operator[](const K& key) { return this->self()[key]; }

  class iterator : public avl_map<K, D>::iterator {
   public:
    explicit iterator(const Map& m) : avl_map<K, D>::iterator(m.self()) {}
  };
};

}  // namespace Sorn
