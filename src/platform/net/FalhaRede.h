#pragma once
// A network failure as the person at the counter reads it.  libcurl words its
// failures in English ("Could not resolve host: ...", "Operation timed out");
// every caller of this layer (web services, e-mail, file transfer, plain
// HTTPS) tells them through here, in Portuguese, and keeps libcurl's own
// text apart for the activity log, where a technician looks for it.

#include <QString>

// The message for a libcurl result code (a CURLcode) of a talk with `servidor`
// (a host name; empty: the message names no server).  Empty for success.
QString MensagemFalhaRede(int codigoCurl, const QString& servidor);

// The host of an address ("https://nfce.sefaz.rs.gov.br/ws/x" →
// "nfce.sefaz.rs.gov.br", "smtp://mail.x:587" → "mail.x", "ftp.x:2121" →
// "ftp.x"); empty when it names none.
QString ServidorDoEndereco(const QString& endereco);

// What the activity log keeps of a failure: the message and, in brackets,
// the transport's own text when there is one.
QString TextoRegistroFalha(const QString& mensagem, const QString& detalhe);
