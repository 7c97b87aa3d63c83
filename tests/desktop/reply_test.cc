/*
 * Checks Reply, which passes one answer to its callback as a flag and JSON text: true with the
 * value for a resolve, false with the text as a JSON string for a reject. Only the first answer
 * reaches the callback. A reply destroyed or overwritten unanswered rejects once with DROPPED. A
 * moved-from reply counts as settled.
 */
#include "desktop/reply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace murv::desktop {
namespace {

struct Answer {
  bool resolved;
  std::string json;
  friend bool operator==(const Answer&, const Answer&) = default;
};

// The callback holds answers by reference, so each reply must be gone before the vector is read.
Reply recording(std::vector<Answer>& answers) {
  return Reply([&answers](bool resolved, std::string json) {
    answers.push_back({resolved, std::move(json)});
  });
}

TEST(Reply, OnlyTheFirstAnswerCounts) {
  std::vector<Answer> answers;
  {
    Reply reply = recording(answers);
    EXPECT_FALSE(reply.settled());
    reply.resolve({{"state", "ok"}});
    EXPECT_TRUE(reply.settled());
    reply.reject("late");
    reply.resolve_json("2");
  }
  EXPECT_EQ(answers, (std::vector<Answer>{{true, R"({"state":"ok"})"}}));
}

TEST(Reply, RejectionTextTravelsAsAJsonString) {
  std::vector<Answer> answers;
  // The temporary is answered, then destroyed at the end of the line; the destruction adds no
  // second, DROPPED answer.
  recording(answers).reject("Сайт відповів 503 Service Unavailable. \"quoted\"\n");
  EXPECT_EQ(answers, (std::vector<Answer>{
                         {false, "\"Сайт відповів 503 Service Unavailable. \\\"quoted\\\"\\n\""}}));
}

TEST(Reply, DroppedOrOverwrittenReplyRejectsOnce) {
  std::vector<Answer> answers;
  const std::string dropped = "\"" + std::string(Reply::DROPPED) + "\"";
  { Reply reply = recording(answers); }
  ASSERT_EQ(answers, (std::vector<Answer>{{false, dropped}}));

  answers.clear();
  {
    Reply first = recording(answers);
    Reply moved = std::move(first);
    // Being settled, the moved-from reply rejects nothing when it is destroyed, so only the
    // assignment below gives an answer.
    EXPECT_TRUE(first.settled());  // NOLINT: a moved-from reply holds nothing
    moved = Reply();               // the unanswered call is rejected, once
  }
  EXPECT_EQ(answers, (std::vector<Answer>{{false, dropped}}));
}

}  // namespace
}  // namespace murv::desktop
