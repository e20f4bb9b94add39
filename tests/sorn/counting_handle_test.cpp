#include <sorn/counting_handle.h>

#include <gtest/gtest.h>

namespace {

struct Object {
  static int live;
  int v;
  explicit Object(int x) : v(x) { ++live; }
  ~Object() { --live; }
};
int Object::live = 0;

using Handle = Sorn::counting_handle<Object>;

TEST(CountingHandle, LastHandleDestroysTheObject) {
  {
    Handle a;
    a.init(new Object(1));
    EXPECT_EQ(1, a.self().v);
    {
      Handle b(a);  // copy construction takes a reference
      Handle c;
      c = b;
      Object& o = c;
      EXPECT_EQ(&a.self(), &o);
      EXPECT_EQ(1, Object::live);
    }
    EXPECT_EQ(1, Object::live);
    EXPECT_EQ(1, a.self().v);
  }
  EXPECT_EQ(0, Object::live);
}

TEST(CountingHandle, AssignmentReleasesTheOldObject) {
  Handle a, b;
  a.init(new Object(1));
  b.init(new Object(2));
  Handle keep(b);
  a = b;  // object 1 had only a
  EXPECT_EQ(1, Object::live);
  EXPECT_EQ(2, a.self().v);
  // Self-assignment and re-assignment between sharing handles keep the object.
  a = a;
  a = keep;
  keep = a;
  EXPECT_EQ(1, Object::live);
  EXPECT_EQ(2, keep.self().v);
  // Assigning an empty handle lets go; the others still hold the object.
  Handle empty;
  a = empty;
  b = empty;
  EXPECT_EQ(1, Object::live);
  keep = empty;
  EXPECT_EQ(0, Object::live);
}

TEST(CountingHandle, InitOnAHeldHandleIsIgnored) {
  Handle a;
  a.init(new Object(1));
  Object* other = new Object(2);
  a.init(other);
  EXPECT_EQ(1, a.self().v);
  delete other;  // not adopted: still the caller's
  EXPECT_EQ(1, Object::live);
}

TEST(CountingHandle, ReleasingTwiceIsHarmless) {
  Handle a;
  a.init(new Object(1));
  Handle b(a);
  a.unref();
  a.unref();  // must not drop b's reference
  EXPECT_EQ(1, Object::live);
  EXPECT_EQ(1, b.self().v);
  b.unref();
  EXPECT_EQ(0, Object::live);
  // A released handle can adopt again.
  b.init(new Object(3));
  EXPECT_EQ(3, b.self().v);
  EXPECT_EQ(1, Object::live);
}

// ref takes one more reference for its handle and unref gives one back: the object outlives every
// other holder until the handle has given back all it took, and a handle ends holding nothing.
TEST(CountingHandle, RefAndUnrefArePairs) {
  {
    Handle a;
    a.init(new Object(1));
    a.ref();
    a.unref();
    EXPECT_EQ(1, Object::live);
    EXPECT_EQ(1, a.self().v);  // still held
    a.unref();
    EXPECT_EQ(0, Object::live);
    a.unref();  // nothing left to give back
  }
  {
    Handle a;
    a.init(new Object(2));
    Handle b(a);
    b.ref();
    a.unref();
    b.unref();
    EXPECT_EQ(1, Object::live);
    EXPECT_EQ(2, b.self().v);
    b.unref();
    EXPECT_EQ(0, Object::live);
  }
  {
    // A handle that goes, or takes another object, gives back every reference it took.
    Handle a, c;
    a.init(new Object(3));
    a.ref();
    a.ref();
    c.init(new Object(4));
    c.ref();
    {
      Handle b(a);
      b.ref();
    }
    a = c;
    EXPECT_EQ(1, Object::live);
    EXPECT_EQ(4, a.self().v);
  }
  EXPECT_EQ(0, Object::live);
  Handle empty;
  empty.ref();  // holds nothing: nothing to count
  empty.unref();
}

}  // namespace
