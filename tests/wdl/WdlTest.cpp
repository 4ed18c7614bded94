/*
 * Checks the WDL heap buffer, recursive mutex, pointer list and string behaviours that other code
 * relies on.
 */
#include <gtest/gtest.h>

#include <thread>

#include "WDL_HeapBuf.h"
#include "WDL_Mutex.h"
#include "WDL_PtrList.h"
#include "WDL_String.h"

TEST(WdlHeapBuf, ChangeSizeHoldsExactlyAndNullWhenEmpty) {
  WDL_HeapBuf buf(4096);
  EXPECT_EQ(buf.Get(), nullptr);
  ASSERT_NE(buf.ChangeSize(512 * 8), nullptr);
  EXPECT_EQ(buf.GetSize(), 4096);
  // 4097 bytes need two steps of the 4096 granularity passed to the constructor, so the capacity
  // becomes 8192.
  ASSERT_NE(buf.ChangeSize(4097), nullptr);
  EXPECT_EQ(buf.GetSize(), 4097);
  EXPECT_EQ(buf.GetCapacity(), 8192);  // whole steps of the granularity
  ASSERT_NE(buf.ChangeSize(10), nullptr);
  EXPECT_EQ(buf.GetSize(), 10);
  EXPECT_EQ(buf.GetCapacity(), 8192);  // shrinking keeps the memory
  // A size of zero frees the buffer, so both the answer and Get are null.
  EXPECT_EQ(buf.ChangeSize(0), nullptr);
  EXPECT_EQ(buf.Get(), nullptr);
}

TEST(WdlMutex, IsRecursiveAndExcludesOtherThreads) {
  WDL_Mutex m;
  m.Acquire();
  m.Acquire();
  bool otherGotIt = false;
  std::thread t([&] {
    WDL_MutexLock lock(&m);
    otherGotIt = true;
  });
  // The mutex was acquired twice, so one Relinquish still leaves the other thread blocked inside
  // WDL_MutexLock.
  m.Relinquish();
  EXPECT_FALSE(otherGotIt);  // still held once
  m.Relinquish();
  t.join();
  EXPECT_TRUE(otherGotIt);
}

TEST(WdlPtrList, AppendGetAndOutOfRange) {
  int a = 1, b = 2;
  WDL_PtrList<int> list;
  list.AppendPtr(&a);
  list.AppendPtr(&b);
  EXPECT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list.Get(1), &b);
  // Indices at or past the size, and negative ones, return nullptr.
  EXPECT_EQ(list.Get(2), nullptr);
  EXPECT_EQ(list.Get(-1), nullptr);
  EXPECT_EQ(list.Find(&b), 1);
}

TEST(WdlString, WriteAtReplacesOrAppends) {
  WDL_String s;
  s.WriteAt(0, "400");
  s.WriteAt(s.GetLength(), "Hz");
  EXPECT_STREQ(s.Get(), "400Hz");
  s.WriteAt(0, "-18.0");
  EXPECT_STREQ(s.Get(), "-18.0");
  s.Set(nullptr);
  EXPECT_STREQ(s.Get(), "");
}
