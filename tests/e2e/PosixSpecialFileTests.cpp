// Items that are no regular file (a pipe, a link to a device that never ends, a socket): the
// functions that read an item's bytes never open them, answer at once and log the item's name.
// Each call runs in a child process, so that a call that would wait for ever cannot hold up the run:
// the child is ended after a generous while.
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "E2ETestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr int kGenerousMilliseconds = 120000;

// What the piece answered, or "did not return" when the child had to be ended.
std::string InChildProcess(const std::function<std::string()>& piece)
{
    int channel[2];
    if (pipe(channel) != 0)
        return "no pipe";
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string answer = piece();
        ssize_t written = write(channel[1], answer.data(), answer.size());
        _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
    }
    close(channel[1]);
    std::string answer;
    struct pollfd wait = {channel[0], POLLIN, 0};
    for (;;) {
        int ready = poll(&wait, 1, kGenerousMilliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            kill(child, SIGKILL);
            answer = "did not return";
            break;
        }
        char buffer[4096];
        ssize_t n = read(channel[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        answer.append(buffer, static_cast<size_t>(n));
    }
    close(channel[0]);
    waitpid(child, nullptr, 0);
    return answer;
}

bool MakeSocket(const fs::path& path)
{
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (listener < 0 || path.string().size() >= sizeof address.sun_path)
        return false;
    std::strcpy(address.sun_path, path.c_str());
    bool made = bind(listener, reinterpret_cast<struct sockaddr*>(&address), sizeof address) == 0;
    close(listener);
    return made;
}

class SpecialFileTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        Start();
    }
};

}  // namespace

TEST_F(SpecialFileTest, NoFunctionOpensAnItemThatIsNoRegularFile)
{
    ASSERT_EQ(mkfifo((home / "pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", home / "zero");
    std::vector<std::string> items = {"pipe", "zero"};
    if (MakeSocket(home / "socket"))
        items.push_back("socket");
    const struct {
        std::string function, answer;
    } cases[] = {
        {"Kestr_GetTextFile", "(none)|-099 (Unknown Error)"},
        {"Kestr_GetMetadata", "(none)|-099 (Unknown Error)"},
        {"Kestr_CreateThumbnail", "(none)|-084 (Unknown image type)"},
    };
    for (const auto& c : cases) {
        for (const std::string& item : items) {
            const std::string path = (home / item).string();
            std::string answer = InChildProcess([&] {
                kshost::CallResult r = Call(c.function, {path});
                return (r.nativeType == 0 ? std::string("(none)") : r.text) + "|" + LastResult().text;
            });
            EXPECT_EQ(answer, c.answer) << c.function << " " << item;
        }
    }
    std::string log = Log();
    for (const std::string& item : items)
        EXPECT_NE(log.find("[error] - Not a regular file, not opened: " + (home / item).string()), std::string::npos)
            << item;
}
