// The model file version the input reader goes by: the controller's answer, taken as it is (0 or
// less reads the old three-value beam sets), but a run without a controller has nobody to ask
// and reads its input as this system writes it.

#include "solver/run/controller_link.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kx::solver {
namespace {

class AnsweringSink final : public ProgressSink
{
public:
    explicit AnsweringSink(int32_t answer) : m_answer(answer) {}
    int32_t send(uint32_t, int32_t, int32_t) override { return m_answer; }

private:
    int32_t m_answer;
};

TEST(ControllerLink, TheFileVersionIsTheControllersAnswerOrTheCurrentOneWithoutController)
{
    std::ostringstream out;
    Console console(out);
    for (const int32_t answer : {7, 5, 0, -1}) {
        AnsweringSink sink(answer);
        ControllerLink link(sink, console);
        EXPECT_EQ(link.fileVersion(), answer);
    }
    NullProgressSink none;
    ControllerLink alone(none, console);
    EXPECT_EQ(alone.fileVersion(), io::CurrentInputVersion);
}

} // namespace
} // namespace kx::solver
