// SPDX-License-Identifier: MIT
// A small X session manager for the tests of the end of a session: it speaks the session
// management protocol (XSMP over ICE) with one client, the way a desktop's session manager does,
// and is driven through its standard input and output instead of windows.
//
// It prints, one line each, in this order of events:
//   listening <network ids>          the value for the client's SESSION_MANAGER
//   registered                       the client has registered
//   interact-request                 the client asks to interact; it is granted at once
//   interact-done cancel-shutdown=N  the client is done interacting (N: 1 when it cancels)
//   save-yourself-done success=N     the client's answer to the save request
//   shutdown-cancelled               told to the client: the session goes on
//   die                              told to the client: the session ends
//   closed                           the client's connection has ended
// and reads commands:
//   save                             asks the client to save itself for a shutdown, with
//                                    interaction of any kind allowed (what a logout asks)
// It ends when its standard input ends.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Session {
    SmsConn client = nullptr;
    IceConn connection = nullptr;
    bool shuttingDown = false;
    bool cancelled = false;
};
Session session;

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Only connections from this machine, through its local sockets.
Bool localOnly(char* host) {
    const bool local =
        host && (std::strncmp(host, "local/", 6) == 0 || std::strncmp(host, "unix/", 5) == 0);
    if (!local)
        std::fprintf(stderr, "refused a connection from %s\n", host ? host : "(unknown)");
    return local ? True : False;
}

void cancelShutdown() {
    if (!session.shuttingDown || session.cancelled)
        return;
    session.cancelled = true;
    session.shuttingDown = false;
    SmsShutdownCancelled(session.client);
    say("shutdown-cancelled");
}

Status registerClient(SmsConn conn, SmPointer, char* previousId) {
    std::free(previousId);
    char* id = SmsGenerateClientID(conn);
    if (!id)
        id = strdup("1launch-test-session");
    SmsRegisterClientReply(conn, id);  // keeps a copy
    std::free(id);
    say("registered");
    return 1;
}

void interactRequest(SmsConn conn, SmPointer, int) {
    say("interact-request");
    SmsInteract(conn);
}

void interactDone(SmsConn, SmPointer, Bool cancel) {
    say(std::string("interact-done cancel-shutdown=") + (cancel ? "1" : "0"));
    if (cancel)
        cancelShutdown();
}

void saveYourselfRequest(SmsConn conn, SmPointer, int, Bool, int, Bool, Bool) {
    // Asked by the client itself: a local save, no shutdown.
    SmsSaveYourself(conn, SmSaveLocal, False, SmInteractStyleNone, False);
}

void phase2Request(SmsConn conn, SmPointer) {
    SmsSaveYourselfPhase2(conn);
}

void saveYourselfDone(SmsConn conn, SmPointer, Bool success) {
    say(std::string("save-yourself-done success=") + (success ? "1" : "0"));
    if (!session.shuttingDown)
        return;
    if (!success) {  // a failed save holds the shutdown up, as a session manager's user would
        cancelShutdown();
        return;
    }
    session.shuttingDown = false;
    SmsDie(conn);
    say("die");
}

void closeConnection(SmsConn conn, SmPointer, int count, char** reasons) {
    SmFreeReasons(count, reasons);
    IceConn ice = SmsGetIceConnection(conn);
    SmsCleanUp(conn);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    session.client = nullptr;
    session.connection = nullptr;
    say("closed");
}

void setProperties(SmsConn, SmPointer, int count, SmProp** props) {
    for (int i = 0; i < count; ++i) SmFreeProperty(props[i]);
    std::free(props);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; ++i) std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn conn, SmPointer) {
    SmsReturnProperties(conn, 0, nullptr);
}

Status newClient(SmsConn conn, SmPointer, unsigned long* mask, SmsCallbacks* cb, char** failure) {
    if (session.client) {
        const char reason[] = "this session manager takes one client";
        *failure = static_cast<char*>(std::malloc(sizeof reason));
        std::memcpy(*failure, reason, sizeof reason);
        return 0;
    }
    session.client = conn;
    session.connection = SmsGetIceConnection(conn);
    *mask = 0;
    std::memset(cb, 0, sizeof *cb);
    cb->register_client.callback = registerClient;
    cb->interact_request.callback = interactRequest;
    cb->interact_done.callback = interactDone;
    cb->save_yourself_request.callback = saveYourselfRequest;
    cb->save_yourself_phase2_request.callback = phase2Request;
    cb->save_yourself_done.callback = saveYourselfDone;
    cb->close_connection.callback = closeConnection;
    cb->set_properties.callback = setProperties;
    cb->delete_properties.callback = deleteProperties;
    cb->get_properties.callback = getProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    return 1;
}

// The connection's end is seen by IceProcessMessages; the default handler would exit.
void ignoreIoError(IceConn) {}

void command(const std::string& line) {
    if (line == "save") {
        if (!session.client) {
            say("error no client");
            return;
        }
        session.shuttingDown = true;
        session.cancelled = false;
        SmsSaveYourself(session.client, SmSaveBoth, True, SmInteractStyleAny, False);
    } else {
        say("error unknown command " + line);
    }
}

}  // namespace

int main() {
    char error[256] = "";
    IceSetIOErrorHandler(ignoreIoError);
    if (!SmsInitialize("launch-test", "1.0", newClient, nullptr, localOnly, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    // Only the local transports are offered and watched.
    std::vector<IceListenObj> local;
    std::string ids;
    for (int i = 0; i < count; ++i) {
        char* id = IceGetListenConnectionString(listeners[i]);
        if (id && (std::strncmp(id, "local/", 6) == 0 || std::strncmp(id, "unix/", 5) == 0)) {
            IceSetHostBasedAuthProc(listeners[i], localOnly);
            local.push_back(listeners[i]);
            ids += (ids.empty() ? "" : ",") + std::string(id);
        }
        std::free(id);
    }
    if (local.empty()) {
        std::fprintf(stderr, "no local transport to listen on\n");
        return 1;
    }
    say("listening " + ids);

    std::vector<IceConn> open;  // the session's connection, and any not yet set up for it
    std::string input;
    bool inputOpen = true;
    while (inputOpen) {
        std::erase_if(open, [](IceConn c) {
            return IceConnectionStatus(c) != IceConnectPending &&
                   IceConnectionStatus(c) != IceConnectAccepted;
        });
        std::vector<pollfd> fds;
        fds.reserve(local.size() + 1 + open.size());
        for (IceListenObj l : local) fds.push_back({IceGetListenConnectionNumber(l), POLLIN, 0});
        fds.push_back({STDIN_FILENO, POLLIN, 0});
        const std::vector<IceConn> conns = open;
        for (IceConn c : conns) fds.push_back({IceConnectionNumber(c), POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0)
            continue;
        std::size_t at = 0;
        for (IceListenObj l : local) {
            if (fds[at++].revents & POLLIN) {
                IceAcceptStatus status;
                if (IceConn c = IceAcceptConnection(l, &status))
                    open.push_back(c);
            }
        }
        if (fds[at++].revents & (POLLIN | POLLHUP)) {
            char buf[256];
            const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
            if (n <= 0)
                inputOpen = false;
            else
                input.append(buf, static_cast<std::size_t>(n));
            for (std::size_t end; (end = input.find('\n')) != std::string::npos;) {
                command(input.substr(0, end));
                input.erase(0, end + 1);
            }
        }
        for (IceConn c : conns) {
            if (!(fds[at++].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const IceProcessMessagesStatus s = IceProcessMessages(c, nullptr, nullptr);
            if (s == IceProcessMessagesConnectionClosed) {  // closed by the session's end
                std::erase(open, c);
            } else if (s == IceProcessMessagesIOError) {
                std::erase(open, c);
                if (c == session.connection) {
                    SmsCleanUp(session.client);
                    session.client = nullptr;
                    session.connection = nullptr;
                    say("closed");
                }
                IceSetShutdownNegotiation(c, False);
                IceCloseConnection(c);
            }
        }
    }
    IceFreeListenObjs(count, listeners);
    return 0;
}
