/*
 * Exercises the host-side helpers one class at a time. MemoryStream is an IBStream over a growing
 * byte vector, with a position, an optional read limit and a configurable answer for short reads.
 * ParameterChanges keeps per-parameter queues that survive clear for reuse. HostApplication,
 * EventList and RecordingComponentHandler are covered too. Each test builds a fresh object behind
 * an IPtr and drives it through the interface calls a plugin would make. It checks both the
 * returned results and the out-parameters, including which ones must stay untouched when a call is
 * refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "vst3/IPtr.h"
#include "vst3/StringConvert.h"
#include "vst3/hosting/EventList.h"
#include "vst3/hosting/HostApplication.h"
#include "vst3/hosting/MemoryStream.h"
#include "vst3/hosting/ParameterChanges.h"
#include "vst3/hosting/RecordingComponentHandler.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Gives every test a new empty stream; the read-limit test replaces it with one built over
// existing bytes.
class MemoryStreamTest : public ::testing::Test {
 protected:
  void SetUp() override { stream = IPtr<MemoryStream>::adopt(new MemoryStream); }
  // Returns -1 when tell does not fill the position, so a failed call shows up both in this EXPECT
  // and in the caller's comparison.
  int64 Tell() {
    int64 pos = -1;
    EXPECT_EQ(stream->tell(&pos), kResultOk);
    return pos;
  }
  IPtr<MemoryStream> stream;
};

// Trace: writing six bytes leaves the position at 6; seeking to 1 and reading three gives "bcd"
// and position 4; seeking back two lands on 2, so XY overwrites c and d; seeking to the end (6)
// and writing again grows the data to eight bytes.
TEST_F(MemoryStreamTest, WritesThenReadsBackFromOnePosition) {
  char text[] = "abcdef";
  int32 written = 0;
  ASSERT_EQ(stream->write(text, 6, &written), kResultOk);
  EXPECT_EQ(written, 6);
  EXPECT_EQ(Tell(), 6);
  // Zero-filled so the three bytes read later stay NUL-terminated for EXPECT_STREQ.
  char out[8] = {};
  int32 read = -1;
  EXPECT_EQ(stream->read(out, 4, &read), kResultOk);  // at the end: nothing to read
  EXPECT_EQ(read, 0);
  int64 result = -1;
  ASSERT_EQ(stream->seek(1, IBStream::kIBSeekSet, &result), kResultOk);
  EXPECT_EQ(result, 1);
  ASSERT_EQ(stream->read(out, 3, &read), kResultOk);
  EXPECT_EQ(read, 3);
  EXPECT_STREQ(out, "bcd");
  // Overwrite in the middle, then append past the end.
  char xy[] = "XY";
  ASSERT_EQ(stream->seek(-2, IBStream::kIBSeekCur, nullptr), kResultOk);
  ASSERT_EQ(stream->write(xy, 2, nullptr), kResultOk);
  ASSERT_EQ(stream->seek(0, IBStream::kIBSeekEnd, &result), kResultOk);
  EXPECT_EQ(result, 6);
  ASSERT_EQ(stream->write(xy, 2, nullptr), kResultOk);
  const std::vector<uint8> expected = {'a', 'b', 'X', 'Y', 'e', 'f', 'X', 'Y'};
  EXPECT_EQ(stream->getData(), expected);
}

// Seeking beyond the end is allowed and does not grow the data by itself; only the later write at
// position 3 does, zero-filling bytes 0 to 2.
TEST_F(MemoryStreamTest, SeekingPastTheEndThenWritingFillsTheGapWithZeros) {
  char z[] = "Z";
  ASSERT_EQ(stream->seek(3, IBStream::kIBSeekSet, nullptr), kResultOk);
  EXPECT_EQ(stream->getSize(), 0);
  ASSERT_EQ(stream->write(z, 1, nullptr), kResultOk);
  EXPECT_EQ(stream->getData(), (std::vector<uint8>{0, 0, 0, 'Z'}));
}

TEST_F(MemoryStreamTest, RefusesBadArgumentsWithoutMoving) {
  char buf[4] = {};
  ASSERT_EQ(stream->write(buf, 4, nullptr), kResultOk);
  ASSERT_EQ(stream->seek(2, IBStream::kIBSeekSet, nullptr), kResultOk);
  int64 result = 77;
  // From position 2 in four bytes, -3 from the current position and -5 from the end both aim at
  // -1, and 3 is none of the three IBStream seek modes; each refusal must leave result and
  // position unchanged.
  EXPECT_EQ(stream->seek(-3, IBStream::kIBSeekCur, &result), kInvalidArgument);
  EXPECT_EQ(stream->seek(-5, IBStream::kIBSeekEnd, &result), kInvalidArgument);
  EXPECT_EQ(stream->seek(0, 3, &result), kInvalidArgument);
  EXPECT_EQ(result, 77);
  EXPECT_EQ(Tell(), 2);
  int32 count = 9;
  // A negative count is refused and still sets the count to 0, overwriting the 9 put there
  // beforehand.
  EXPECT_EQ(stream->read(buf, -1, &count), kInvalidArgument);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(stream->read(nullptr, 2, &count), kInvalidArgument);
  EXPECT_EQ(stream->write(nullptr, 2, &count), kInvalidArgument);
  EXPECT_EQ(stream->write(buf, -2, &count), kInvalidArgument);
  EXPECT_EQ(stream->tell(nullptr), kInvalidArgument);
  EXPECT_EQ(Tell(), 2);
  EXPECT_EQ(stream->getSize(), 4);
}

TEST_F(MemoryStreamTest, AReadLimitMakesTheStreamLookShort) {
  // The 80 bytes hold their own indices, so each byte read shows where it came from.
  std::vector<uint8> bytes(80);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8>(i);
  stream = IPtr<MemoryStream>::adopt(new MemoryStream(bytes.data(), 80));
  stream->setReadLimit(76);
  uint8 head[76];
  int32 read = 0;
  ASSERT_EQ(stream->read(head, 76, &read), kResultOk);
  EXPECT_EQ(read, 76);
  EXPECT_EQ(std::memcmp(head, bytes.data(), 76), 0);
  int32 tail = -1;
  EXPECT_EQ(stream->read(&tail, 4, &read), kResultOk);  // short read: count 0, answer kResultOk
  EXPECT_EQ(read, 0);
  EXPECT_EQ(tail, -1);

  // A host whose short reads answer kResultFalse.
  stream->setShortReadResult(kResultFalse);
  // The position is still 76, so a limit of 78 leaves two of the four requested bytes: the read
  // delivers those two and answers with the configured kResultFalse.
  stream->setReadLimit(78);
  EXPECT_EQ(stream->read(&tail, 4, &read), kResultFalse);
  EXPECT_EQ(read, 2);
  EXPECT_EQ(stream->read(&tail, 0, &read), kResultOk);  // asking for nothing is never short
  // -1 lifts the limit, so all four bytes from position 76 come back.
  stream->setReadLimit(-1);
  ASSERT_EQ(stream->seek(76, IBStream::kIBSeekSet, nullptr), kResultOk);
  EXPECT_EQ(stream->read(&tail, 4, nullptr), kResultOk);
  EXPECT_EQ(tail, 0x4F4E4D4C);  // bytes 76..79, little-endian
}

// The object starts at one reference; queryInterfaceAs adds a second held by the IPtr, an
// unsupported interface yields an empty pointer, and once the IPtr lets go the final release
// returns 0.
TEST(MemoryStreamObject, IsACountedIBStream) {
  auto* stream = new MemoryStream;
  IPtr<IBStream> asStream = queryInterfaceAs<IBStream>(stream);
  ASSERT_TRUE(asStream);
  EXPECT_EQ(stream->refCount(), 2u);
  EXPECT_FALSE(queryInterfaceAs<IHostApplication>(stream));
  asStream.reset();
  EXPECT_EQ(stream->release(), 0u);
}

TEST(ParameterChanges, KeepsOneQueuePerParameterWithSortedPoints) {
  auto changes = IPtr<ParameterChanges>::adopt(new ParameterChanges);
  int32 index = -1;
  // Indices follow the order in which parameter ids are first added; asking again for id 10
  // returns the same queue and its index 0 instead of adding a second one.
  IParamValueQueue* gain = changes->addParameterData(10, index);
  ASSERT_NE(gain, nullptr);
  EXPECT_EQ(index, 0);
  IParamValueQueue* bypass = changes->addParameterData(0x62706173, index);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(changes->addParameterData(10, index), gain);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(changes->getParameterCount(), 2);
  EXPECT_EQ(changes->getParameterData(1), bypass);
  EXPECT_EQ(changes->getParameterData(2), nullptr);
  EXPECT_EQ(changes->getParameterData(-1), nullptr);

  int32 at = -1;
  // Points stay sorted by sample offset: 40 goes in at 0, 10 is inserted before it at 0, and a
  // second point at 40 replaces the value of the existing one at index 1 rather than adding a
  // third.
  ASSERT_EQ(gain->addPoint(40, 0.4, at), kResultOk);
  EXPECT_EQ(at, 0);
  ASSERT_EQ(gain->addPoint(10, 0.1, at), kResultOk);
  EXPECT_EQ(at, 0);
  ASSERT_EQ(gain->addPoint(40, 0.45, at), kResultOk);  // same offset: replaced
  EXPECT_EQ(at, 1);
  EXPECT_EQ(gain->addPoint(-1, 0.0, at), kInvalidArgument);
  ASSERT_EQ(gain->getPointCount(), 2);
  int32 offset = -1;
  ParamValue value = -1.0;
  ASSERT_EQ(gain->getPoint(0, offset, value), kResultOk);
  EXPECT_EQ(offset, 10);
  EXPECT_EQ(value, 0.1);
  ASSERT_EQ(gain->getPoint(1, offset, value), kResultOk);
  EXPECT_EQ(offset, 40);
  EXPECT_EQ(value, 0.45);
  EXPECT_EQ(gain->getPoint(2, offset, value), kInvalidArgument);
  EXPECT_EQ(gain->getParameterId(), 10u);

  // The next block starts empty, reusing the queue objects.
  changes->clear();
  EXPECT_EQ(changes->getParameterCount(), 0);
  // After clear, addChange takes the first queue object again, the one that was gain, and gives it
  // id 7 and a single point.
  ASSERT_TRUE(changes->addChange(7, 0, 0.7));
  EXPECT_EQ(changes->getParameterCount(), 1);
  IParamValueQueue* reused = changes->getParameterData(0);
  EXPECT_EQ(reused, gain);
  EXPECT_EQ(reused->getParameterId(), 7u);
  EXPECT_EQ(reused->getPointCount(), 1);
  // Borrowed queues are not destroyed by a stray release.
  reused->release();
  EXPECT_EQ(reused->getPointCount(), 1);
}

TEST(HostApplication, TellsItsNameAndMakesNoObjects) {
  // The name goes in as UTF-8 with a three-byte euro sign and must come back unchanged after the
  // round trip through String128.
  auto host = IPtr<HostApplication>::adopt(new HostApplication("Offline \xE2\x82\xAC Host"));
  String128 name;
  ASSERT_EQ(host->getName(name), kResultOk);
  EXPECT_EQ(StringConvert::toUtf8(name), "Offline \xE2\x82\xAC Host");
  EXPECT_EQ(host->getName(nullptr), kInvalidArgument);
  TUID cid = {}, iid = {};
  // Non-null beforehand so the check below proves createInstance clears the out-pointer.
  void* obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(host->createInstance(cid, iid, &obj), kNotImplemented);
  EXPECT_EQ(obj, nullptr);
  EXPECT_TRUE(queryInterfaceAs<IHostApplication>(host.get()));
}

TEST(EventList, KeepsEventsInOrder) {
  // Events keep the order they were added in; the index equal to the count is refused.
  auto events = IPtr<EventList>::adopt(new EventList);
  Event e{};
  e.sampleOffset = 5;
  e.type = 1;
  ASSERT_EQ(events->addEvent(e), kResultOk);
  e.sampleOffset = 9;
  ASSERT_EQ(events->addEvent(e), kResultOk);
  Event out{};
  ASSERT_EQ(events->getEvent(1, out), kResultOk);
  EXPECT_EQ(out.sampleOffset, 9);
  EXPECT_EQ(events->getEvent(2, out), kInvalidArgument);
  EXPECT_EQ(events->getEventCount(), 2);
  events->clear();
  EXPECT_EQ(events->getEventCount(), 0);
}

TEST(RecordingComponentHandler, RecordsRestartsToo) {
  auto handler = IPtr<RecordingComponentHandler>::adopt(new RecordingComponentHandler);
  // kParamValuesChanged and kLatencyChanged are the 0x4 and 0x8 restart flags, so the recorded
  // mask is 0xC.
  EXPECT_EQ(handler->restartComponent(kParamValuesChanged | kLatencyChanged), kResultOk);
  // const auto makes a copy of the record, so the later clear does not change what is checked
  // here.
  const auto calls = handler->calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, RecordingComponentHandler::Kind::kRestartComponent);
  EXPECT_EQ(calls[0].flags, 0xC);
  handler->clear();
  EXPECT_TRUE(handler->calls().empty());
}

}  // namespace
