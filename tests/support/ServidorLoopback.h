#pragma once
// A small web server on 127.0.0.1 for the update-site checks: it answers
// HEAD/GET with 200 for the paths it holds and 404 for any other, records the
// requests it received, and can be told to accept and then say nothing (a
// site that hangs).  It runs on a thread of its own, so the blocking calls
// under test can talk to it.

#include <QByteArray>
#include <QList>
#include <QSet>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

class ServidorLoopback {
public:
    explicit ServidorLoopback(QSet<QByteArray> caminhos, bool mudo = false)
        : caminhos_(std::move(caminhos)), mudo_(mudo) {
        escuta_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int sim = 1;
        ::setsockopt(escuta_, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(escuta_, 8);
        socklen_t n = sizeof a;
        ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &n);
        porta_ = ntohs(a.sin_port);
        fio_ = std::thread([this] { Atende(); });
    }
    ~ServidorLoopback() {
        parar_ = true;
        ::shutdown(escuta_, SHUT_RDWR);
        ::close(escuta_);
        fio_.join();
    }
    ServidorLoopback(const ServidorLoopback&) = delete;
    ServidorLoopback& operator=(const ServidorLoopback&) = delete;

    int porta() const { return porta_; }
    QByteArray endereco() const { return "http://127.0.0.1:" + QByteArray::number(porta_); }
    QList<QByteArray> pedidos() const {
        std::lock_guard<std::mutex> g(trava_);
        return pedidos_;
    }

private:
    void Atende() {
        while (!parar_) {
            const int c = ::accept(escuta_, nullptr, nullptr);
            if (c < 0) return;
            QByteArray pedido;
            char bloco[4096];
            while (!pedido.contains("\r\n\r\n")) {
                const ssize_t n = ::recv(c, bloco, sizeof bloco, 0);
                if (n <= 0) break;
                pedido.append(bloco, int(n));
            }
            {
                std::lock_guard<std::mutex> g(trava_);
                pedidos_ << pedido;
            }
            if (mudo_) {
                // Holds the connection until the client gives up.
                while (!parar_ && ::recv(c, bloco, sizeof bloco, 0) > 0) {}
                ::close(c);
                continue;
            }
            const QList<QByteArray> linha = pedido.left(pedido.indexOf("\r\n")).split(' ');
            const bool existe = linha.size() > 1 && caminhos_.contains(linha.at(1));
            const QByteArray resposta =
                existe ? QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok")
                       : QByteArray(
                             "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n"
                             "Connection: close\r\n\r\n");
            ::send(c, resposta.constData(), size_t(resposta.size()), MSG_NOSIGNAL);
            ::close(c);
        }
    }

    QSet<QByteArray> caminhos_;
    bool mudo_;
    int escuta_ = -1;
    int porta_ = 0;
    std::atomic<bool> parar_{false};
    mutable std::mutex trava_;
    QList<QByteArray> pedidos_;
    std::thread fio_;
};

// A port on loopback where nothing listens.
inline int PortaFechada() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(s);
    return ntohs(a.sin_port);
}
