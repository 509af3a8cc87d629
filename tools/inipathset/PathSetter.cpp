#include "PathSetter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace inipathset {

namespace {

const std::string kPlaceholder = "{%path%}";

std::string systemError(const std::string &what, const std::string &file)
{
    return what + " \"" + file + "\": " + std::strerror(errno);
}

} // namespace

namespace {

// The lines of a text: a line ends at CR LF, LF or a lone CR.
std::vector<std::string> splitLines(const std::string &Text)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0, i = 0;
    const std::string::size_type n = Text.size();
    while (i < n) {
        const char c = Text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(Text.substr(start, i - start));
            ++i;
            if (c == '\r' && i < n && Text[i] == '\n')
                ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < n)
        lines.push_back(Text.substr(start));
    return lines;
}

std::string joinLines(const std::vector<std::string> &Lines)
{
    std::string out;
    for (const std::string &line : Lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

} // namespace

std::string RewriteText(const std::string &Text, const std::string &Path)
{
    const std::string joined = joinLines(splitLines(Text));
    // Replaced over the joined text; the result is written as lines again, so a path that holds a
    // line break still leaves only CR LF line ends.
    std::string result;
    result.reserve(joined.size());
    std::string::size_type pos = 0;
    while (true) {
        const std::string::size_type hit = joined.find(kPlaceholder, pos);
        if (hit == std::string::npos) {
            result.append(joined, pos, std::string::npos);
            break;
        }
        result.append(joined, pos, hit - pos);
        result += Path;
        pos = hit + kPlaceholder.size();
    }
    return joinLines(splitLines(result));
}

bool RewriteFile(const std::string &File, const std::string &Path, std::string &Error)
{
    struct stat st = {};
    if (File.empty() || ::stat(File.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR || File.empty())
            return true;
        Error = systemError("Nije moguće pročitati datoteku", File);
        return false;
    }
    std::ifstream in(File, std::ios::binary);
    if (!in) {
        Error = systemError("Nije moguće pročitati datoteku", File);
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        Error = systemError("Nije moguće pročitati datoteku", File);
        return false;
    }
    in.close();
    const std::string text = RewriteText(buffer.str(), Path);

    // The new text goes to a temporary file beside the target that replaces it at once, so an
    // interrupted run never leaves half a settings file. Where no file can be made beside it, the
    // file is written in place.
    std::string temp = File + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        std::ofstream out(File, std::ios::binary | std::ios::trunc);
        out.write(text.data(), std::streamsize(text.size()));
        out.close();
        if (!out) {
            Error = systemError("Nije moguće upisati datoteku", File);
            return false;
        }
        return true;
    }
    temp = name.data();
    ::fchmod(fd, st.st_mode & 07777);
    const char *p = text.data();
    size_t left = text.size();
    bool ok = true;
    while (left > 0) {
        const ssize_t written = ::write(fd, p, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        p += written;
        left -= size_t(written);
    }
    if (ok && ::fsync(fd) != 0)
        ok = false;
    if (::close(fd) != 0)
        ok = false;
    if (ok && ::rename(temp.c_str(), File.c_str()) != 0)
        ok = false;
    if (!ok) {
        Error = systemError("Nije moguće upisati datoteku", File);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

} // namespace inipathset
