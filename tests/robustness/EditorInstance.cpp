// One program instance for the two-instance test, driven line by line over stdin:
//   open PATH [COPY]           working copy of a committed file (as an editing dialog opens)
//   write SECTION KEY VALUE    keyed write into the open working copy
//   commit yes|no              commit; the question about a file changed meanwhile is
//                              answered as given
//   close                      close the working copy without committing
//   set PATH SECTION KEY VALUE keyed write straight into a file
// Each command answers one line: "ok" or "failed", followed by " asked" when the user
// was asked and " busy" when another dialog holds the working copy.
#include "ini/IniFile.h"
#include "ini/WorkingCopy.h"
#include "ini/WriteError.h"
#include "platform/Services.h"

#include <QCoreApplication>

#include <iostream>
#include <memory>
#include <string>

using namespace velor;

namespace {

class AnsweringServices : public HeadlessServices {
public:
    int messageBox(const QString&, MsgIcon, MsgButtons, const QString&) override
    {
        asked = true;
        return answer;
    }
    int answer = mrNo;
    bool asked = false;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    AnsweringServices services;
    installServices(&services);
    std::unique_ptr<WorkingCopy> copy;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList words = QString::fromStdString(line).split(u' ');
        services.asked = false;
        bool ok = false;
        try {
            if (words.value(0) == u"open" && (words.size() == 2 || words.size() == 3)) {
                copy = std::make_unique<WorkingCopy>(words[1], words.value(2));
                ok = copy->open();
            } else if (words.value(0) == u"write" && words.size() == 4 && copy) {
                ok = copy->ensurePresent();
                if (ok)
                    IniFile(copy->path()).writeString(words[1], words[2], words[3]);
            } else if (words.value(0) == u"commit" && words.size() == 2 && copy) {
                services.answer = words[1] == u"yes" ? mrYes : mrNo;
                ok = copy->commit();
                copy->close();
                copy.reset();
            } else if (words.value(0) == u"close" && words.size() == 1 && copy) {
                copy->close();
                copy.reset();
                ok = true;
            } else if (words.value(0) == u"set" && words.size() == 5) {
                IniFile(words[1]).writeString(words[2], words[3], words[4]);
                ok = true;
            }
        } catch (const WriteError&) {
            ok = false;
        }
        std::cout << (ok ? "ok" : "failed") << (services.asked ? " asked" : "")
                  << (copy && copy->busy() ? " busy" : "") << std::endl;
    }
    return 0;
}
