/*
 * Tests which packets the dispatcher posts, when, and with what bytes, using a recording
 * controller and an effect whose parameters the tests add themselves. A test registers a packet
 * under a parameter ID and a field index together with a handler. Dispatch then runs the handler
 * to fill the payload and hands the result to the controller, where it is compared byte for byte
 * with the expected posts. The handler adapter is also called directly, without a dispatcher. The
 * last test drives the dispatcher from two threads to check its locking.
 */
#include "aax_support/AAX_CPacketDispatcher.h"
#include "aax_support/AAX_CBinaryDisplayDelegate.h"
#include "aax_support/AAX_CBinaryTaperDelegate.h"
#include "aax_support/AAX_CEffectParameters.h"
#include "aax_support/AAX_CLinearTaperNoRounding.h"
#include "aax_support/AAX_CPacketHandler.h"
#include "aax_support/AAX_CParameter.h"
#include "aax_support/AAX_VController.h"

#include "FakeDisplayDelegate.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

struct Post
{
    uint32_t fieldIndex;
    std::vector<unsigned char> payload;

    // Compares raw bytes, so equal numbers of different width differ: int16_t{1} and int32_t{1}
    // have payloads of 2 and 4 bytes.
    bool operator==(const Post& other) const
    {
        return fieldIndex == other.fieldIndex && payload == other.payload;
    }
    // GoogleTest prints posts through this when an expectation fails. The cast makes bytes appear
    // as numbers rather than characters.
    friend std::ostream& operator<<(std::ostream& out, const Post& post)
    {
        out << "field " << post.fieldIndex << ":";
        for (unsigned char byte : post.payload)
        {
            out << " " << static_cast<int>(byte);
        }
        return out;
    }
};
using Posts = std::vector<Post>;

// Builds an expected post from the value's own memory, so T sets the payload length and must match
// what the handler writes. For example, post(3, int32_t{1}) holds four bytes in the machine's byte
// order.
template <typename T> Post post(uint32_t fieldIndex, T value)
{
    std::vector<unsigned char> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return {fieldIndex, bytes};
}

// A controller that keeps what is posted and answers with a chosen result.
class RecordingController : public AAX_VController
{
public:
    RecordingController() : AAX_VController(nullptr) {}
    AAX_Result PostPacket(uint32_t fieldIndex, const void* payload, uint32_t size) override
    {
        const auto* bytes = static_cast<const unsigned char*>(payload);
        // The bytes are copied, so a recorded post stays the same if the caller reuses its buffer.
        // Recording comes before the answer is returned, which means a refused post is counted
        // too.
        posts.push_back({fieldIndex, std::vector<unsigned char>(bytes, bytes + size)});
        return answer;
    }

    Posts posts;
    AAX_Result answer = AAX_SUCCESS;
};

// An effect object holding detached parameters, for the dispatcher to look values up in.
class ParameterHolder : public AAX_CEffectParameters
{
public:
    AAX_CParameter<bool>* addBool(const char* id)
    {
        return add(std::make_unique<AAX_CParameter<bool>>(
            id, AAX_CString(id), false, AAX_CBinaryTaperDelegate<bool>(),
            AAX_CBinaryDisplayDelegate<bool>("off", "on"), true));
    }
    AAX_CParameter<float>* addFloat(const char* id, float value)
    {
        return add(std::make_unique<AAX_CParameter<float>>(id, AAX_CString(id), value,
                                                           AAX_CLinearTaperNoRounding<float, -1>(0.0f, 1.0f),
                                                           FakeDisplayDelegate(), true));
    }

private:
    // The manager takes ownership; the pointer stays readable for the test.
    template <typename Parameter> Parameter* add(std::unique_ptr<Parameter> parameter)
    {
        Parameter* raw = parameter.get();
        // Ownership is released here so that the parameter has a single owner; keeping it in the
        // unique_ptr as well would delete it twice.
        ParameterManager().AddParameter(parameter.release());
        return raw;
    }
};

// A handler running a test's function.
class ScriptedHandler : public AAX_IPacketHandler
{
public:
    using Function = std::function<AAX_Result(AAX_CParamID, DispatchPacket&)>;
    explicit ScriptedHandler(Function function) : mFunction(std::move(function)) {}
    std::unique_ptr<AAX_IPacketHandler> Clone() const override
    {
        // Copies the stored function. What a lambda captured by reference is shared by all copies,
        // so those variables must outlive every call made through a clone.
        return std::make_unique<ScriptedHandler>(*this);
    }
    AAX_Result Call(AAX_CParamID id, DispatchPacket& packet) const override { return mFunction(id, packet); }

private:
    Function mFunction;
};

class PacketDispatcher : public ::testing::Test
{
protected:
    void SetUp() override { dispatcher.Initialize(&controller, &effect); }

    // Only the dispatcher's address is taken here, which is allowed although that member is
    // constructed later.
    AAX_CPacketHandler<AAX_CPacketDispatcher> singleValue{&dispatcher,
                                                          &AAX_CPacketDispatcher::GenerateSingleValuePacket};
    RecordingController controller;
    ParameterHolder effect;
    // Declared last and therefore destroyed first, while the controller and effect it was given
    // still exist.
    AAX_CPacketDispatcher dispatcher;
};

TEST_F(PacketDispatcher, ANewPacketIsPostedOnceAndAgainOnlyAfterSetDirty)
{
    AAX_CParameter<bool>* bypass = effect.addBool("MasterBypassID");
    EXPECT_EQ(dispatcher.RegisterPacket("MasterBypassID", 3, singleValue), AAX_SUCCESS);

    EXPECT_EQ(dispatcher.Dispatch(), AAX_SUCCESS);
    // The bool false arrives as a four-byte integer, not as a single byte.
    EXPECT_EQ(controller.posts, (Posts{post(3, int32_t{0})}));
    EXPECT_EQ(dispatcher.Dispatch(), AAX_SUCCESS);
    EXPECT_EQ(controller.posts.size(), 1u) << "a clean packet is not posted again";

    bypass->SetValue(true);
    EXPECT_EQ(dispatcher.SetDirty("MasterBypassID"), AAX_SUCCESS);
    // An ID without a packet is accepted and adds no post, as the comparison below confirms.
    EXPECT_EQ(dispatcher.SetDirty("NeverRegistered"), AAX_SUCCESS);
    dispatcher.Dispatch();
    EXPECT_EQ(controller.posts, (Posts{post(3, int32_t{0}), post(3, int32_t{1})}));
}

TEST_F(PacketDispatcher, APacketSharedByTwoIDsIsPostedOnceForTheFirstIDInByteOrder)
{
    effect.addFloat("b", 0.25f);
    effect.addFloat("a", 0.75f);
    effect.addFloat("B", 0.5f);
    dispatcher.RegisterPacket("b", 4, singleValue);
    // Same field index as "b", so both IDs share one packet. "a" is registered second yet supplies
    // the value, 0.75, which shows that registration order does not decide.
    dispatcher.RegisterPacket("a", 4, singleValue);
    dispatcher.Dispatch();
    EXPECT_EQ(controller.posts, (Posts{post(4, 0.75f)}));

    // "B" sorts before both lower-case IDs.
    dispatcher.RegisterPacket("B", 4, singleValue);
    dispatcher.SetDirty("a");
    dispatcher.SetDirty("b");
    dispatcher.Dispatch();
    EXPECT_EQ(controller.posts, (Posts{post(4, 0.75f), post(4, 0.5f)}));
}

TEST_F(PacketDispatcher, AFailedHandlerOrPostLeavesThePacketCleanAndAPostFailureIsReported)
{
    dispatcher.RegisterPacket("missing", 2, singleValue);
    EXPECT_EQ(dispatcher.Dispatch(), AAX_SUCCESS);
    EXPECT_TRUE(controller.posts.empty()) << "no parameter, no post";

    effect.addBool("1");
    dispatcher.RegisterPacket("1", 5, singleValue);
    controller.answer = -7;
    // The handler succeeds this time, so the controller's -7 is what Dispatch returns.
    EXPECT_EQ(dispatcher.Dispatch(), -7);
    EXPECT_EQ(controller.posts.size(), 1u);
    EXPECT_EQ(dispatcher.Dispatch(), AAX_SUCCESS) << "the failed packet is clean all the same";
    EXPECT_EQ(controller.posts.size(), 1u);
}

TEST_F(PacketDispatcher, WithoutAControllerNothingIsPosted)
{
    effect.addBool("1");
    dispatcher.RegisterPacket("1", 5, singleValue);
    // Initializing again replaces the controller set in SetUp while the registered packet stays in
    // place.
    dispatcher.Initialize(nullptr, &effect);
    EXPECT_EQ(dispatcher.Dispatch(), AAX_ERROR_NULL_OBJECT);
    EXPECT_TRUE(controller.posts.empty());
}

TEST(PacketHandler, CallsTheIDFunctionElseThePacketFunctionElseAnswersMissingObject)
{
    struct Owner
    {
        AAX_Result withID(AAX_CParamID id, DispatchPacket& packet)
        {
            // Writes the ID's first character as four bytes, so the payload size, like the return
            // value, tells which function ran.
            packet.SetPayload(static_cast<int32_t>(id[0]));
            return 1;
        }
        AAX_Result packetOnly(DispatchPacket& packet)
        {
            packet.SetPayload(int16_t{9});
            return 2;
        }
    } owner;
    using Handler = AAX_CPacketHandler<Owner>;
    DispatchPacket packet(0);

    // The handler cloned from is a temporary that is gone after this statement, so the calls below
    // rely on the clone alone.
    const std::unique_ptr<AAX_IPacketHandler> withID = Handler(&owner, &Owner::withID).Clone();
    EXPECT_EQ(withID->Call("A", packet), 1);
    EXPECT_EQ(packet.PayloadSize(), 4u);
    const std::unique_ptr<AAX_IPacketHandler> packetOnly = Handler(&owner, &Owner::packetOnly).Clone();
    EXPECT_EQ(packetOnly->Call("A", packet), 2);
    EXPECT_EQ(packet.PayloadSize(), 2u);
    // A bare nullptr would not say which function type is meant; the cast selects the packet-only
    // one.
    EXPECT_EQ(Handler(&owner, static_cast<Handler::PacketFunction>(nullptr)).Call("A", packet),
              AAX_ERROR_NULL_OBJECT);
}

// The owner's handler runs under the lock. It starts a second thread that calls the dispatcher,
// enters the dispatcher again itself, and only then returns. The second thread must get in only
// after that, and the owner's own re-entry must not block.
TEST_F(PacketDispatcher, AnotherThreadWaitsForTheLockWhileItsOwnerReentersFreely)
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> events;
    const auto note = [&](const char* event)
    {
        // Guards the event list, which both threads write. This mutex is separate from the
        // dispatcher's lock, so noting an event never waits for the dispatcher.
        std::lock_guard<std::mutex> guard(mutex);
        events.push_back(event);
        changed.notify_all();
    };
    std::thread other;
    const ScriptedHandler holder(
        [&](AAX_CParamID, DispatchPacket& packet)
        {
            other = std::thread(
                [&]
                {
                    note("other calls");
                    dispatcher.SetDirty("held");
                    note("other returns");
                });
            {
                std::unique_lock<std::mutex> guard(mutex);
                // Waits until the other thread has noted its call, which fixes the first event.
                // The predicate also covers a notification sent before the wait began. The
                // enclosing block then frees the mutex, since note() locks it again and would
                // otherwise deadlock.
                changed.wait(guard, [&] { return !events.empty(); });
            }
            dispatcher.SetDirty("held");
            note("owner re-entered");
            // Every chance for a broken lock to let the other thread through.
            for (int i = 0; i < 1000; ++i)
            {
                std::this_thread::yield();
            }
            // Noted while the lock is still held, so "other returns" can only come later if the
            // lock works.
            note("owner leaves");
            packet.SetPayload(int32_t{0});
            return AAX_SUCCESS;
        });
    dispatcher.RegisterPacket("held", 1, holder);
    dispatcher.Dispatch();
    // Joined only after Dispatch has returned; joining inside the handler would wait for a thread
    // that is itself waiting for the lock. After the join, events can be read without the mutex.
    other.join();
    EXPECT_EQ(events,
              (std::vector<std::string>{"other calls", "owner re-entered", "owner leaves", "other returns"}));
}

} // namespace
