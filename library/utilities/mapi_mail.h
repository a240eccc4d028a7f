#pragma once
// Sending a model by mail: the desktop's "xdg-email" opens a new mail with the file attached.
// Available when xdg-email is found on PATH and the desktop names a mail program for it (a
// "mailto:" handler, as xdg-mime reports it); otherwise the mail command stays disabled.
// The path goes to xdg-email as one argument (no shell), so blanks, ';' or quotes in it are
// only characters of the path.

#include <string>

namespace kx {

class CMapiMail
{
public:
    // Looks for xdg-email on PATH and for the mail program it would start.
    CMapiMail();

    int IsAvailable() const { return m_available ? 1 : 0; }
    const std::string &mailer() const { return m_mailer; }

    // Starts the mail program on the document without waiting for it: 1 when it started.
    int SendDocument(const std::string &path);

private:
    bool m_available = false; // first member, as callers test it before anything else
    std::string m_mailer;     // full path of xdg-email
};

} // namespace kx
