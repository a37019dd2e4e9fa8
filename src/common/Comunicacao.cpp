/*
 * Sends HTML mail, checks address fields, and writes the rows for sent mails, queued SMS messages
 * and organizer activities. EnviaEmail settles the account, builds the body, sends, and then
 * either inserts into `email` or hands the failure to RegistraFalhaEmail, which logs it and may go
 * on to IncluiAtividadeParlex. ValidaEmail and EnfileiraTorpedo stand apart from that path. The
 * connection, default company and document number come from the global FormProceda, and the user
 * and signature from other globals, so they must be set before a call. Row times use DataHoraAtual
 * when it is filled and this computer's clock otherwise.
 */
#include "common/Comunicacao.h"

#include "common/RotinasSql.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/PastasFiscais.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "common/Contadores.h"
#include "platform/net/EmailSmtp.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/ErroBanco.h"
#include "platform/db/Transacao.h"
#include "platform/sys/ArquivoIni.h"
#include "platform/sys/Caminhos.h"

#include <QFile>
#include <QRegularExpression>

#include <string_view>

namespace {

void Aviso(const QString& texto) { Mensagem(texto, QStringLiteral("Atenção"), QStringLiteral("OK")); }

// The bytes are decoded as UTF-8. A file that cannot be opened gives an empty text, which the
// caller cannot tell from an empty file.
QString LeArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

// The comparison is exact, case included: any text other than these two, an empty one too, gives
// 0.
int ModoSegurancaEmail(const QString& protocolo) {
    if (protocolo == u"Implicit (TLS Connection)") return 1;
    if (protocolo == u"Explicit (STARTTLS)") return 2;
    return 0;
}

// Without pictures the first template that exists is returned whole, and `titulo` is then not
// used; estoque/email.htm wins over email.htm. With pictures, or when neither template exists, the
// body is built here.
QString CorpoEmail(const QString& titulo, int quantidadeImagens) {
    if (quantidadeImagens == 0) {
        for (const QString& arquivo : {JuntaCaminho(PastaPrograma(), QStringLiteral("estoque"), QStringLiteral("email.htm")),
                                       JuntaCaminho(PastaPrograma(), QStringLiteral("email.htm"))})
            if (QFile::exists(arquivo)) return LeArquivo(arquivo);
    }
    QStringList l{QStringLiteral("<html>"), QStringLiteral("<head>"),
                  QStringLiteral("<title>") + titulo + QStringLiteral("</title>"),
                  QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"),
                  QStringLiteral("</head>"), QStringLiteral("<body bgcolor=\"#FFFFFF\" text=\"#000000\">")};
    // Pictures are numbered from 1, so two of them are referred to as cid:IMAGE1 and cid:IMAGE2.
    // With none, reached when no template was found, the loop adds nothing and only the footer is
    // left in the body.
    for (int n = 1; n <= quantidadeImagens; ++n) {
        l << QStringLiteral("<p class=MsoNormal><img width=816 height=1056 id=\"Imagem_x0020_3\"");
        l << QStringLiteral(" src=\"cid:IMAGE") + QString::number(n) + QStringLiteral("\"></p>");
    }
    l << QStringLiteral("    <td>")
      << QStringLiteral("<a href=\"https://www.zelvar.com.br\"><font size=\"1\" face=\"Arial\" color=\"#0000FF\">"
                        "Enviado pelo Zelvar - gestão empresarial</font></a>")
      << QStringLiteral("    </td>") << QStringLiteral("</body>") << QStringLiteral("</html>");
    return l.join(QStringLiteral("\r\n"));
}

// The setting is trimmed first, so a value of blanks counts as not set and JuntaCaminho is never
// asked to resolve an empty path.
QString ArquivoCaRede() {
    const ArquivoIni ini(JuntaCaminho(PastaPrograma(), NomeConfiguracaoFiscal()));
    const QString ca = ini.le(QStringLiteral("Geral"), QStringLiteral("ArquivoCA")).trimmed();
    return ca.isEmpty() ? QString() : JuntaCaminho(ca);
}

bool EnviaEmail(const QStringList& imagens, const QString& titulo, const QString& destino, const QString& copia,
                const QString& assunto, const QString& conta, const QString& senha, const QString& servidor,
                const QString& porta, const QString& protocoloSsl, const QString& referencia1,
                const QString& referencia2, const QStringList& anexos, QString* falhaEnvio) {
    // The connection and the document number both come from this form, so without it nothing is
    // tried and no message is shown.
    if (!FormProceda) return false;
    QString c = conta, s = senha, h = servidor, p = porta, seg = protocoloSsl;
    // Only an empty account brings in the configuration, and then all five values are replaced
    // together. A given account with, say, no server is not completed from the table; it stops at
    // the check below. When the query fails or finds no row, the account stays empty and stops
    // there as well.
    if (c.isEmpty()) {
        Consulta q(&FormProceda->ZelvarRede);
        if (AbreSql(q, FormProceda->ZelvarRede,
                    QStringLiteral("select conta,senha,servidor,emailporta,emailprotocolossl from configgeral")) &&
            !q.vazio()) {
            c = q.campo(0).comoTextoSql();
            s = q.campo(1).comoTextoSql();
            h = q.campo(2).comoTextoSql();
            p = q.campo(3).comoTextoSql();
            seg = q.campo(4).comoTextoSql();
        }
    }
    if (c.isEmpty() || s.isEmpty() || h.isEmpty() || p.isEmpty() || seg.isEmpty()) {
        Aviso(UsuarioLogado + QStringLiteral(", preencha os dados de E-mail na configuração geral do sistema."));
        return false;
    }
    // One body serves three uses: it is passed twice to the sender and later stored in
    // `email.corpo`, so the row keeps what was handed over for sending.
    const QString html = CorpoEmail(titulo, int(imagens.size()));
    TInternetEnviarEmail componente;
    // A shop's own mail server with a certificate of its own CA is trusted
    // the way the web services are, besides the system's store.
    componente.ArquivoCa = ArquivoCaRede();
    // The fallback to port 25 is for a port made only of blanks: an empty one was already refused
    // above, while " " passes that check and is replaced here.
    EnviarEmailSmtp(componente, anexos, imagens, 60, ModoSegurancaEmail(seg), s, c, assunto, copia, destino,
                    AssinaturaEmail, c, AssinaturaEmail, p.trimmed().isEmpty() ? QStringLiteral("25") : p, h,
                    referencia1, referencia2, {html}, {html});
    if (componente.EnvioFalhou()) {
        // The send has failed and answers so; the follow-up activity is a
        // reminder of it, whose own failure has been shown or logged.
        static_cast<void>(RegistraFalhaEmail(destino, referencia1, referencia2, componente.StatusRegistro()));
        // This is the only place that writes `falhaEnvio`, and nothing clears it on entry. A
        // caller that wants to tell a failed send from a failed insert must therefore pass in an
        // empty string.
        if (falhaEnvio) *falhaEnvio = componente.StatusMsg();
        return false;
    }

    const QString agora = DataHoraAtual.isEmpty() ? DataHoraParaTexto(QDateTime::currentDateTime()) : DataHoraAtual;
    // The row is written after the mail has left, so false from here means sent but not recorded;
    // repeating the call on false alone would send the mail again. `numero` is the form's current
    // document number at this moment, not a parameter.
    return ExecutaSql(QStringLiteral("insert into email (numero,datahora,usuario,assinatura,assunto,destino,copia,corpo)"
                                     " VALUES (") +
                      CitaTextoSql(FormProceda->NumeroDocumento) + u',' + DataHoraSql(agora) + u',' +
                      CitaTextoSql(UsuarioLogado) + u',' + CitaTextoSql(AssinaturaEmail) + u',' +
                      CitaTextoSql(assunto) + u',' + CitaTextoSql(destino) + u',' + CitaTextoSql(copia) + u',' +
                      CitaTextoSql(html) + u')');
}

bool RegistraFalhaEmail(const QString& destino, const QString& etiqueta1, const QString& etiqueta2,
                        const QString& status) {
    // Logging comes first, so the status is kept even when there is no form or the database steps
    // below fail. The status goes only to the log; the activity does not carry it.
    RegistraLog(QStringLiteral("Email erro"), status);
    if (!FormProceda) return true;
    Conexao& rede = FormProceda->ZelvarRede;
    // The column holds 60 characters: a longer destination is compared as stored.
    const QString cliente = destino.trimmed().left(60);
    Consulta q(&rede);
    if (!AbreSql(q, rede, QStringLiteral("select recno from atendcli where cliente=") + CitaTextoSql(cliente) +
                              QStringLiteral(" limit 1")))
        return false;
    // A row already there counts as success. The number is drawn only after this check, so a
    // destination that keeps failing does not use up a new one each time.
    if (!q.vazio()) return true;
    const QString numero = ProximoNumero(FormProceda->EmpresaPadrao, QStringLiteral("AT"), QStringLiteral("concluid"));
    if (numero.isEmpty()) return false;
    const QString agora = DataHoraAtual.isEmpty() ? DataHoraParaTexto(QDateTime::currentDateTime()) : DataHoraAtual;
    // `cliente` takes the shortened destination, so that the lookup above finds it next time,
    // while the problem text keeps the full one. The deadline is the current time. The empty
    // attendant, responsible and company are filled in by IncluiAtividadeParlex with its own
    // defaults.
    return IncluiAtividadeParlex(numero, QStringLiteral("EMAIL REJEITADO"), QStringLiteral("NORMAL"),
                                 QStringLiteral("ZELVAR"), QStringLiteral("9.99.999"), cliente,
                                 QStringLiteral("O MESMO"),
                                 QStringLiteral("Email Rejeitado [") + etiqueta1 + QStringLiteral("] [") + etiqueta2 +
                                     QStringLiteral("] ") + destino,
                                 QString(), agora, QString(), QString(), QString(), QString());
}

// An empty field is valid, since the address is optional here. The apostrophe is looked for in the
// whole text before it is split, and the check stops at the first address that fails, after
// telling the user.
bool ValidaEmail(const QString& texto) {
    if (texto.isEmpty()) return true;
    if (texto.contains(u'\'')) {
        Aviso(UsuarioLogado + QStringLiteral(" não é permitido usar [ apostrofo ] por ") +
              QStringLiteral("favor verifique !!!"));
        return false;
    }
    static const QStringList lista = [] {
        QStringList l;
        for (const char16_t c : std::u16string_view(u"ãá àâäõôóòöëéèêïíìúùü/$#!%^&*()+=|{}[]~?<>,'"))
            l << QString(QChar(c));
        return l;
    }();
    // Several addresses are separated by ";": each one is checked alone.
    // Not Minusculo: the case routines drop ";".
    for (const QString& parte : texto.toLower().split(u';')) {
        const QString endereco = parte.trimmed();
        if (endereco.isEmpty()) continue;
        QString achado;
        for (const QString& c : lista)
            if (endereco.contains(c)) achado = c;
        if (!achado.isEmpty()) {
            Aviso(UsuarioLogado + QStringLiteral(" não é permitido usar [ ") + achado +
                  QStringLiteral(" ] por favor verifique !!!"));
            Aviso(UsuarioLogado + QStringLiteral(", se você quer informar 2 ou mais ") +
                  QStringLiteral(" emails coloque [ ; ponto e virgula para separar ] !!!"));
            return false;
        }
        if (!endereco.contains(u'@')) {
            Aviso(UsuarioLogado + QStringLiteral(", o email está com o formato ") +
                  QStringLiteral("incorreto o email deve teve um nome seguido do provendor ") +
                  QStringLiteral("[ Ex: ") + QStringLiteral("contato@empresa.com.br") + QStringLiteral(" ] verifique!!!"));
            return false;
        }
    }
    return true;
}

namespace {

// RemoveAcentos runs first, because any character still outside ASCII afterwards is blanked. Each
// refused character, line breaks included, becomes one space, so the loop keeps the length: "R$
// 10,50" turns into "R  10 50".
QString TextoTorpedo(const QString& texto) {
    QString t = RemoveAcentos(texto);
    for (QChar& c : t) {
        const bool ok = (c.unicode() < 0x80 && c.isLetterOrNumber()) || c == u' ' || c == u'@' || c == u'.' ||
                        c == u'-' || c == u'_';
        if (!ok) c = u' ';
    }
    return t;
}

// Blank text becomes the bare SQL word null, without quotes; other text is quoted as it came, not
// trimmed.
QString OuNulo(const QString& texto) { return texto.trimmed().isEmpty() ? QStringLiteral("null") : CitaTextoSql(texto); }

}  // namespace

bool EnfileiraTorpedo(const QString& nomeArqDoc, const QString& campoArqDoc, const QString& idArqDoc,
                      const QString& nomeDestino, const QString& nomeArqDestino, const QString& idDestino,
                      const QString& campoArqDestino, const QString& origem, const QString& assunto,
                      const QString& telefone, const QString& mensagem, const QString& dataInicio,
                      const QString& horaInicio, const QString& dataFim, const QString& horaFim) {
    const QString agora = DataHoraAtual.isEmpty() ? DataHoraParaTexto(QDateTime::currentDateTime()) : DataHoraAtual;
    // The values are joined by position, so a new column needs its value at the same place in the
    // list. Texts are cut before they are quoted; cutting afterwards could lose the closing quote
    // or split an escape. The message is not cut, but it is the one field that goes through
    // TextoTorpedo.
    const QString sql =
        QStringLiteral("insert into torpedo (usuario,id_vendedor,NomeArqDoc,CampoArqDoc,Id_ArqDoc,Nomedestino,"
                       "Nomearqdestino,id_destino,CampoArqDestino,inclusao,Origem,assunto,Telefone,mensagem,"
                       "dispararDatainicio,dispararhorainicio,dispararDatafim,dispararhorafim)  VALUES (") +
        QStringList{CitaTextoSql(UsuarioLogado),
                    CitaTextoSql(IdUsuarioLogado),
                    CitaTextoSql(nomeArqDoc),
                    CitaTextoSql(campoArqDoc),
                    CitaTextoSql(idArqDoc),
                    CitaTextoSql(nomeDestino.left(100)),
                    CitaTextoSql(nomeArqDestino.left(100)),
                    CitaTextoSql(idDestino),
                    CitaTextoSql(campoArqDestino),
                    DataHoraSql(agora),
                    CitaTextoSql(origem.left(50)),
                    CitaTextoSql(assunto.left(40)),
                    CitaTextoSql(telefone.left(20)),
                    CitaTextoSql(TextoTorpedo(mensagem)),
                    DataEmBranco(dataInicio) ? QStringLiteral("null") : DataSql(dataInicio),
                    OuNulo(horaInicio),
                    DataEmBranco(dataFim) ? QStringLiteral("null") : DataSql(dataFim),
                    OuNulo(horaFim)}
            .join(u',') +
        u')';
    return ExecutaSql(sql);
}

// Lookups run first and the inserts are only collected in `comandos`, so nothing is written until
// the transaction at the end. The caller supplies `numero`, which ties the activity to its steps.
bool IncluiAtividadeParlex(const QString& numero, const QString& nomeAtividade, const QString& prioridade,
                           const QString& sistema, const QString& versao, const QString& cliente,
                           const QString& contato, const QString& problema, const QString& objeto,
                           const QString& prazo, const QString& atendente, const QString& responsavel,
                           const QString& total, const QString& empresa) {
    if (!FormProceda) return false;
    TFormProceda& p = *FormProceda;
    Conexao& rede = p.ZelvarRede;
    const QString padrao = QStringLiteral("VASKELO");
    // MemoApoio belongs to the form and outlives the call. Without this clearing, a type that is
    // not registered would pass on the followers of an earlier activity.
    p.MemoApoio.clear();
    QStringList comandos;

    // The responsible is chosen in order: the argument, then the one registered for the activity
    // type, then the default.
    QString responsavelFinal = responsavel.trimmed();
    {
        Consulta tipo(&rede);
        const bool existe = AbreTabela(tipo, rede, QStringLiteral("icatividade"), QStringLiteral("responsavel,acompanhamento"),
                                       QStringList{QStringLiteral("nomeatividade")}, QStringList{nomeAtividade});
        if (existe) {
            if (responsavelFinal.isEmpty()) responsavelFinal = tipo.campo(0).comoTextoSql().trimmed();
            // One follower per line. "\r\n" stands first in the pattern so that the pair counts as
            // a single break.
            p.MemoApoio = tipo.campo(1).comoTextoSql().split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        } else if (responsavelFinal.isEmpty()) {
            // A new type is registered only when the caller named no responsible, and it gets the
            // default one. With a responsible given, the activity is written without adding a
            // type.
            comandos << QStringLiteral("insert into icatividade (nomeatividade,responsavel) VALUES (") +
                            CitaTextoSql(nomeAtividade) + u',' + CitaTextoSql(padrao) + u')';
        }
    }
    // Also covers a registered type whose responsible is blank.
    if (responsavelFinal.isEmpty()) responsavelFinal = padrao;

    QString setor = BuscaValor(QStringLiteral("vendedor"), &rede, QStringLiteral("apelido"), responsavelFinal,
                               QStringLiteral("setor"));
    if (setor.trimmed().isEmpty()) setor = QStringLiteral("Indefinido");

    const QString agora = DataHoraAtual.isEmpty() ? DataHoraParaTexto(QDateTime::currentDateTime()) : DataHoraAtual;
    const QString valorTotal = FloatSql(TextoParaFloat(total));
    // Columns and values match by position, seventeen of each. The activity name is stored in
    // `resumoproblema`, an empty company or attendant falls back to the form's, and the total goes
    // in unquoted as a number.
    comandos << QStringLiteral("insert into atendcli (empresa,Setor,numero,inicio,atendente,resumoproblema,prioridade,"
                               "sistema,versao,cliente,contato,problema,responsavel,objeto,PrazoConclusao,cobradoventro,"
                               "total) VALUES (") +
                    QStringList{CitaTextoSql(empresa.isEmpty() ? p.EmpresaPadrao : empresa),
                                CitaTextoSql(setor),
                                CitaTextoSql(numero),
                                DataHoraSql(agora),
                                CitaTextoSql(atendente.isEmpty() ? p.FuncionarioVirtual : atendente),
                                CitaTextoSql(nomeAtividade.trimmed()),
                                CitaTextoSql(prioridade),
                                CitaTextoSql(sistema.trimmed()),
                                CitaTextoSql(versao.trimmed()),
                                CitaTextoSql(cliente.trimmed()),
                                CitaTextoSql(contato.trimmed()),
                                CitaTextoSql(problema.trimmed()),
                                CitaTextoSql(responsavelFinal),
                                CitaTextoSql(objeto.trimmed()),
                                DataHoraSql(prazo),
                                QStringLiteral("1"),
                                valorTotal}
                        .join(u',') +
                    u')';
    // Builds one `andamat` row. The logged user is always the origin, and the steps share the
    // activity's start time and deadline; only type, recipient and heading change.
    auto passo = [&](const char* tipo, const QString& para, const char* marca) {
        return QStringLiteral("insert into andamat (tipo,numero,atendenteorigem,atendente,inicio,prazo,Andamento) VALUES (") +
               QStringList{CitaTextoSql(QString::fromLatin1(tipo)), CitaTextoSql(numero), CitaTextoSql(UsuarioLogado),
                           CitaTextoSql(para), DataHoraSql(agora), DataHoraSql(prazo),
                           CitaTextoSql(QString::fromLatin1(marca) + QStringLiteral("\r\n") + nomeAtividade.trimmed())}
                   .join(u',') +
               u')';
    };
    comandos << passo("R", responsavelFinal, "<- Resolva ->");
    comandos << passo("S", responsavelFinal, "<- Resolva ->");
    // Blank lines are skipped, and so is the responsible in any letter case, who already has the
    // "R" and "S" steps. With BETO responsible and the lines ANA, beto, an empty one and CARLA,
    // only ANA and CARLA get an "A" step.
    for (const QString& seguidor : p.MemoApoio) {
        const QString s = seguidor.trimmed();
        if (s.isEmpty() || s.toUpper() == responsavelFinal.toUpper()) continue;
        comandos << passo("A", s, "<- Acompanhe ->");
    }

    QString erro;
    // The order in the list is type when new, activity, then steps. On failure the user sees the
    // activity number with the database's error text, and the caller gets false.
    if (!ExecutaEmTransacao(rede, comandos, &erro)) {
        Mensagem(UsuarioLogado + QStringLiteral(", a atividade [") + numero +
                     QStringLiteral("] não foi incluída no organizador.\n") + erro,
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
        return false;
    }
    return true;
}
