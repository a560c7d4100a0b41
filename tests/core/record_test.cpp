// Kovo of a record type, as the interpreter keeps its thread records:
// the module includes the template definitions and instantiates them.
#include <gtest/gtest.h>

#include "library/core/image_impl.h"
#include "tests/core/core_test_util.h"

using namespace kovo_library;

namespace core_record_test {
// Counts its living objects, so the tests can see when Kovo constructs and destroys elements and
// when it only points at them. The default value of 17 shows that a constructor ran, and
// assignment leaves the count alone because no object is created. A second test checks the name
// that messages use for such a type.
struct ThreadRecord {
  static int alive;
  int value = 17;
  ThreadRecord() { ++alive; }
  ThreadRecord(const ThreadRecord &r) : value(r.value) { ++alive; }
  ~ThreadRecord() { --alive; }
  ThreadRecord &operator=(const ThreadRecord &) = default;
};
int ThreadRecord::alive = 0;
} // namespace core_record_test
using core_record_test::ThreadRecord;

// Compiles the member functions of Kovo for this class type, including those no test calls.
template struct kovo_library::Kovo<ThreadRecord>;

TEST(RecordImage, AllocationConstructsAndReleaseDestroysEveryElement) {
  core_test::CapturedOutput out(0);
  // The counts below are absolute, so they rely on starting from zero.
  ASSERT_EQ(ThreadRecord::alive, 0);
  {
    Kovo<ThreadRecord> records(1, 5, 1, 1);
    EXPECT_EQ(ThreadRecord::alive, 5);
    for (const ThreadRecord &r : records) EXPECT_EQ(r.value, 17);
    records[2].value = 3;
    Kovo<ThreadRecord> copy(records, false); // byte copy into constructed elements
    EXPECT_EQ(ThreadRecord::alive, 10);
    EXPECT_EQ(copy[2].value, 3);
    // Five elements are destroyed and two constructed, so 10 becomes 7.
    records.assign(1, 2, 1, 1);
    EXPECT_EQ(ThreadRecord::alive, 7);
    // Covers elements 1 to 3 of copy, so view[1] is copy[2], the one set to 3.
    const Kovo<ThreadRecord> view = copy.get_shared_points(1, 3);
    EXPECT_EQ(ThreadRecord::alive, 7) << "views construct nothing";
    EXPECT_EQ(view[1].value, 3);
  }
  // A view that destroyed what it points at would push the count below zero.
  EXPECT_EQ(ThreadRecord::alive, 0);
}

TEST(RecordImage, MessagesNameTheTypeUnknown) {
  core_test::CapturedOutput out(0);
  try {
    Kovo<ThreadRecord>::safe_size(65536, 65536, 65536, 65536);
    FAIL();
  } catch (KovoArgumentException &e) {
    EXPECT_STREQ(e.what(), "Kovo<unknown>::safe_size(): Specified size (65536,65536,65536,65536) overflows 'size_t'.");
  }
}
