// A height-balanced (AVL) search tree of nodes owning a key and a data value. Keys need only
// operator< and copy construction; data only value initialisation and copy assignment. Paths are
// walked with fixed stacks: no recursion and no parent links, so a node is key, data, two links and
// a one-byte height. A void data type makes a key set.
#pragma once

#include <cstdint>

namespace Sorn {

template <class K, class D>
struct node_struct {
  explicit node_struct(const K& k) : key(k), data(), link{nullptr, nullptr}, height(0) {}

  K key;
  D data;
  node_struct* link[2];  // 0: keys ordering before this one, 1: after
  std::int8_t height;    // a leaf has 0, an empty subtree counts as -1
};

template <class K>
struct node_struct<K, void> {
  explicit node_struct(const K& k) : key(k), link{nullptr, nullptr}, height(0) {}

  K key;
  node_struct* link[2];
  std::int8_t height;
};

template <class key_t, class data_t>
class avl {
 public:
  typedef node_struct<key_t, data_t> node_t;

  // Capacity of every path stack. A tree with more than 45 levels needs more entries than count
  // can hold (the sparsest AVL tree of height h has Fibonacci(h + 3) - 1 nodes), so no path can
  // overflow it.
  static constexpr unsigned MAX_DEPTH = 48;

  avl() : root(nullptr), count(0) {}
  ~avl() { clear(); }
  // A tree owns its nodes; sharing one goes through a handle (see map.h).
  avl(const avl&) = delete;
  avl& operator=(const avl&) = delete;

  std::uint32_t size() const { return count; }

  // Frees every node iteratively in constant space: rotate each left child up until the node has
  // none, then free it and go on with its right child.
  void clear() {
    node_t* n = root;
    while (n) {
      if (node_t* l = n->link[0]) {
        n->link[0] = l->link[1];
        l->link[1] = n;
        n = l;
      } else {
        node_t* r = n->link[1];
        delete n;
        n = r;
      }
    }
    root = nullptr;
    count = 0;
  }

  node_t* lookup(const key_t& key) const {
    node_t* n = root;
    while (n) {
      if (key < n->key)
        n = n->link[0];
      else if (n->key < key)
        n = n->link[1];
      else
        return n;
    }
    return nullptr;
  }

  // The node of key, created (data value-initialised) and the tree rebalanced when missing.
  node_t* lookup_create(const key_t& key, bool& created) {
    created = false;
    if (!root) {
      created = true;
      ++count;
      root = new node_t(key);
      return root;
    }
    node_t* path[MAX_DEPTH];
    unsigned char side[MAX_DEPTH];
    unsigned depth = 0;
    node_t* n = root;
    for (;;) {
      unsigned dir;
      if (key < n->key)
        dir = 0;
      else if (n->key < key)
        dir = 1;
      else
        return n;
      path[depth] = n;
      side[depth] = static_cast<unsigned char>(dir);
      ++depth;
      if (!n->link[dir]) break;
      n = n->link[dir];
    }
    created = true;
    ++count;
    node_t* fresh = new node_t(key);
    path[depth - 1]->link[side[depth - 1]] = fresh;

    // Walk back up: stop where the height did not change or after the one rotation needed.
    while (depth > 0) {
      --depth;
      node_t* nd = path[depth];
      const unsigned d = side[depth], o = 1 - d;
      int hd = height(nd->link[d]), ho = height(nd->link[o]);
      if (hd == ho) {
        nd->height = static_cast<std::int8_t>(hd + 1);
        break;
      }
      if (hd - ho > 1) {
        node_t* c = nd->link[d];
        node_t* top = height(c->link[d]) >= height(c->link[o]) ? rotate_single(nd, o)
                                                               : rotate_double(nd, o);
        if (depth > 0)
          path[depth - 1]->link[side[depth - 1]] = top;
        else
          root = top;
        hd = height(top->link[0]);
        ho = height(top->link[1]);
        top->height = static_cast<std::int8_t>(maxint(hd, ho) + 1);
        break;
      }
      nd->height = static_cast<std::int8_t>(maxint(hd, ho) + 1);
    }
    return fresh;
  }

  static int height(const node_t* n) { return n ? n->height : -1; }
  static int maxint(int a, int b) { return a > b ? a : b; }

  // r moves down on side dir; its child on the other side rises and is returned.
  static node_t* rotate_single(node_t* r, unsigned dir) {
    node_t* s = r->link[1 - dir];
    r->link[1 - dir] = s->link[dir];
    s->link[dir] = r;
    r->height = static_cast<std::int8_t>(maxint(height(r->link[0]), height(r->link[1])) + 1);
    s->height = static_cast<std::int8_t>(maxint(height(s->link[1 - dir]), r->height) + 1);
    return s;
  }

  static node_t* rotate_double(node_t* r, unsigned dir) {
    r->link[1 - dir] = rotate_single(r->link[1 - dir], 1 - dir);
    return rotate_single(r, dir);
  }

  // In-order (ascending keys) walk with an explicit stack. first() starts it.
  class iterator {
   public:
    explicit iterator(const avl& t) : tree(&t), cur(nullptr), depth(0) {}

    void reset() {
      cur = nullptr;
      depth = 0;
    }
    bool first() {
      reset();
      cur = tree->root;
      goleft();
      return next();
    }
    bool next() {
      if (cur) {
        cur = cur->link[1];
        goleft();
      }
      cur = pop();
      return cur != nullptr;
    }
    explicit operator bool() const { return cur != nullptr; }
    node_t* elem() const { return cur; }

    // The steps of first and next: a node pushed is the next one next gives, before what the stack
    // held; goleft pushes the current node and those on the way to its smallest key. A push onto a
    // full stack (MAX_DEPTH nodes, more than any path of a tree) is refused; pop of an empty stack
    // gives null.
    bool push(node_t* n) {
      if (depth == MAX_DEPTH) return false;
      stack[depth++] = n;
      return true;
    }
    node_t* pop() { return depth == 0 ? nullptr : stack[--depth]; }
    void goleft() {
      while (cur && push(cur)) cur = cur->link[0];
    }

   protected:
    const avl* tree;
    node_t* cur;
    node_t* stack[MAX_DEPTH];
    unsigned depth;
  };

 protected:
  node_t* root;
  std::uint32_t count;
};

}  // namespace Sorn
