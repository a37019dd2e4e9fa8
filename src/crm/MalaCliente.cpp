/*
 * Keeps e-mail campaigns and their recipient queue in the database and sends a queue one mail at a
 * time. MontaListaMala produces text lines, EnfileiraMala parses them with LeLinhaMala and stores
 * them as rows with a due moment, and EnvioMala later loads the open rows and marks each one after
 * its send has reported. A queued row is one with enviar filled and enviado null; the loading,
 * clearing and marking routines all rest on that pair of columns. Statements go through the one
 * shared connection that Rede() gives, so an open transaction there concerns the send run too.
 */
#include "crm/MalaCliente.h"

#include "core/Arquivos.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "crm/EmailEnviar.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "platform/sys/Caminhos.h"

#include <QTimer>

namespace {

Conexao& Rede() { return FormProceda->ZelvarRede; }

QString Momento(const QDateTime& m) { return DataHoraSql(DataHoraParaTexto(m)); }

// DataHoraAtual wins while it holds a text; the clock is read only when it is empty.
QString Agora() { return DataHoraAtual.isEmpty() ? DataHoraParaTexto(AgoraDatas()) : DataHoraAtual; }

} // namespace

// Splits on the first " : " and the first " = ". For "Cliente : ACME = a@b" dois is 7 and igual is
// 14, so the name is mid(10, 4), "ACME". The address is taken separately, after the first '=' of
// any kind, so a line without a source label still gives its address; without '=' the address is
// empty. Only the first 200 characters are looked at.
LinhaMala LeLinhaMala(const QString& linha) {
    const QString t = linha.left(200);
    LinhaMala r;
    const qsizetype dois = t.indexOf(QStringLiteral(" : "));
    const qsizetype igual = t.indexOf(QStringLiteral(" = "));
    r.arquivo = dois < 0 ? QString() : t.left(dois);
    // The order test keeps the length positive: a " = " standing before the " : " leaves the name
    // empty.
    if (dois >= 0 && igual > dois) r.nome = t.mid(dois + 3, igual - dois - 3);
    const qsizetype sinal = t.indexOf(u'=');
    r.email = sinal < 0 ? QString() : t.mid(sinal + 1).trimmed();
    return r;
}

// All the statements are built first, then run in one transaction that stops at the first failure.
// Lines without an address are queued like the others; only blank lines are left out. With no
// usable line the transaction is empty and the result is 0.
int EnfileiraMala(const QString& idMala, const QStringList& linhas, const QDateTime& instante) {
    QStringList comandos;
    // Already an SQL literal, which is why it joins the values below without Aspas.
    const QString hoje = DataSql(DataParaTexto(DataHoje.isValid() ? DataHoje : AgoraDatas().date()));
    // n starts at 1 and also advances over blank lines, so a gap in the list leaves a gap in the
    // send times: the third line is due 3 × 432 = 1296 ms after instante even when the second is
    // blank.
    for (int n = 1; n <= linhas.size(); ++n) {
        if (linhas[n - 1].trimmed().isEmpty()) continue;
        const LinhaMala l = LeLinhaMala(linhas[n - 1]);
        // The multiplication is done in 64 bits (432LL), so a long list cannot overflow the
        // millisecond offset.
        comandos << QStringLiteral("insert into malaclidet (Id_MalaCli,Arquivo,Nome,email,DataCriacao,Enviar) VALUES (") +
                        QStringList{Aspas(idMala), Aspas(l.arquivo), Aspas(l.nome), Aspas(l.email), hoje,
                                    Momento(instante.addMSecs(432LL * n))}
                            .join(u',') +
                        u')';
    }
    // Declared before the statements run, because its erro() supplies the reason written to the
    // log and shown to the user.
    VigiaFalhasSql vigia;
    Transacao t(Rede());
    bool ok = true;
    for (const QString& c : comandos)
        if (!(ok = ExecutaSql(c, &Rede(), false))) break;
    // confirma() is tried only when every insert went through; a failed insert and a failed
    // confirmation both end in desfaz(), so the list is queued whole or not at all.
    if (!ok || !t.confirma()) {
        t.desfaz();
        RegistraLog(QStringLiteral("Mala Email Falha"), vigia.erro());
        Mensagem(UsuarioLogado + QStringLiteral(", a fila de envio não foi gerada.\n") + vigia.erro(),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
        return -1;
    }
    return int(comandos.size());
}

bool ExcluiMala(const QString& idMala, const QString& assunto) {
    const Existencia destinatarios =
        ExisteLinha(QStringLiteral("select recno from malaclidet where id_malacli=") + Aspas(idMala) + QStringLiteral(" limit 1"));
    // Anything but a definite "no" refuses, so a lookup that could not be answered also keeps the
    // campaign. Testing for Sim instead would let a failed query lead to the delete and leave
    // recipients without their campaign.
    if (destinatarios != Existencia::Nao) {
        Mensagem(UsuarioLogado + QStringLiteral(", Existem mala de email anexado a esse assunto impossível excluir !!!"),
                 QStringLiteral("Atenção"));
        return false;
    }
    if (!Pergunta(UsuarioLogado + QStringLiteral(", Deseja excluir [") + assunto + QStringLiteral("] ?"))) return false;
    return ExecutaSql(QStringLiteral("delete from malacli where recno=") + Aspas(idMala));
}

// The result is -1 both when the user declines and when the delete fails; 0 means that the delete
// ran and found nothing queued.
int ApagaFilaMala() {
    if (!Pergunta(UsuarioLogado +
                  QStringLiteral(", Deseja Realmente apagar todos os Emails nao enviados que estão na fila de envio ?")))
        return -1;
    // Rows with enviado filled are the record of past sends and stay; there is no campaign filter,
    // so the queues of all campaigns are emptied.
    if (!ExecutaSql(QStringLiteral("delete from malaclidet where enviado is null and not enviar is null"))) return -1;
    // Read straight after the delete, before another statement on the shared connection can
    // replace the count.
    return int(Rede().linhasAfetadas());
}

// The copy is made inside the database by insert ... select, so the contents never pass through
// the program. The columns are matched by position: a column added to the insert list needs its
// value at the same place in the select, where 'clone' and the new creation moment stand in for
// the subject and the old moment. Recipients are not copied.
QString ClonaMala(const QString& idMala) {
    VigiaFalhasSql vigia;
    Transacao t(Rede());
    if (!ExecutaSql(QStringLiteral("insert into malacli (Assunto,DataHoraEnviar,Executado,Conteudo,Texto,EnviarPara,LinkImagem,"
                                   "Conta,Senha,Servidor,emailporta,emailprotocolossl,DataHoraCriacao) select 'clone',"
                                   "DataHoraEnviar,Executado,Conteudo,Texto,EnviarPara,LinkImagem,Conta,Senha,Servidor,"
                                   "emailporta,emailprotocolossl,") +
                        DataHoraSql(Agora()) + QStringLiteral(" from malacli where recno=") + Aspas(idMala),
                    &Rede(), false))
        return {};
    // Taken before confirma(), while the insert is still the last statement on this connection.
    const QString recno = QString::number(Rede().ultimoIdInserido());
    if (!t.confirma()) return {};
    return recno;
}

// The query gives every open row and the due moment is compared here, so naFila receives the size
// of the whole queue even when fewer rows are returned. The comparison is strict: a row due
// exactly at instante is left for later. Recno order keeps the order in which the lines were
// queued.
QList<PendenteMala> PendentesMala(const QString& idMala, const QDateTime& instante, int* naFila) {
    Consulta q(&Rede());
    AbreSql(q, Rede(), QStringLiteral("select recno,nome,email,enviar from malaclidet where id_malacli=") + Aspas(idMala) +
                           QStringLiteral(" and enviado is null and not enviar is null order by recno"));
    QList<PendenteMala> r;
    // Set before the early return, so the caller's counter is 0 and not stale when the query did
    // not open.
    if (naFila) *naFila = q.ativo() ? q.totalRegistros() : 0;
    if (!q.ativo()) return r;
    for (q.primeiro(); !q.eof(); q.proximo())
        if (!instante.isValid() || q.campo(3).comoDataHora() < instante)
            r.append({q.campo(0).comoTextoSql(), q.campo(1).comoTextoSql(), q.campo(2).comoTextoSql(),
                      q.campo(3).comoDataHora()});
    return r;
}

bool MarcaEnviadoMala(const QString& recno) {
    return ExecutaSql(QStringLiteral("update malaclidet set enviado=") + DataHoraSql(Agora()) +
                      QStringLiteral(" where recno=") + Aspas(recno));
}

// Queue moments lie only 432 ms apart, so whole seconds would be too coarse; now(3) asks for three
// decimals. An unreadable or invalid answer falls back to the clock, so the result can always be
// compared.
QDateTime InstanteMala() {
    Consulta q(&Rede());
    if (AbreSql(q, Rede(), QStringLiteral("select now(3)"), false) && !q.vazio()) {
        const QDateTime m = q.campo(0).comoDataHora();
        if (m.isValid()) return m;
    }
    return AgoraDatas();
}

// The position is the meaning: entry i is the caption of the FonteMala with value i. Insert or
// move a caption only together with the enum.
QStringList RotulosFontesMala() {
    return {QStringLiteral("SQL"),
            QStringLiteral("Revendas"),
            QStringLiteral("Funcionários"),
            QStringLiteral("Indicação"),
            QStringLiteral("Clientes Potenciais"),
            QStringLiteral("Fornecedores"),
            QStringLiteral("Clientes"),
            QStringLiteral("Clientes com contrato ativo ou cancelado"),
            QStringLiteral("Cliente que trocaram de sistema")};
}

namespace {

// Every row of the query: the name column and the address column.
void Linhas(const QString& sql, const QString& rotulo, const QString& nome, const QString& email, QStringList& lista) {
    Consulta q(&Rede());
    // An empty result ends silently here, before the columns are checked; the message below
    // appears only when there are rows that cannot be used.
    if (!AbreSql(q, Rede(), sql) || q.vazio()) return;
    // The SQL source runs a command given by the caller, so the two columns may be absent and are
    // checked once before the walk.
    const Campo n = q.campoSeExiste(nome), e = q.campoSeExiste(email);
    if (!n.valido() || !e.valido()) {
        Mensagem(UsuarioLogado + QStringLiteral(", o comando não tem as colunas [") + nome + QStringLiteral("] e [") +
                     email + QStringLiteral("] !!!"),
                 QStringLiteral("Atenção"));
        return;
    }
    for (q.primeiro(); !q.eof(); q.proximo())
        lista << rotulo + q.campoSeExiste(nome).comoTextoSql() + QStringLiteral(" = ") + q.campoSeExiste(email).comoTextoSql();
}

// The first contact of a customer's trade name, when it has an address.
void PrimeiroContato(const QString& fantasia, QStringList& lista) {
    // Only one contact is read. If its address is blank nothing is added, and no second contact is
    // tried.
    Consulta q(&Rede());
    if (!AbreSql(q, Rede(), QStringLiteral("select fantasia,email from contat where fantasia=") + Aspas(fantasia) +
                                QStringLiteral(" limit 1")) ||
        q.vazio())
        return;
    const QString email = q.campo(1).comoTextoSql();
    if (!email.trimmed().isEmpty())
        lista << QStringLiteral("contat : ") + q.campo(0).comoTextoSql() + QStringLiteral(" = ") + email;
}

// The customers named by the contracts of the query, each with its first contact.
void Contratos(const QString& sql, QStringList& lista, const std::function<void(int)>& contagem) {
    // Each contract costs up to two further lookups, by trade name. The contact is looked up even
    // when the customer has no address or is not found, so a contract can add zero, one or two
    // lines.
    Consulta contratos(&Rede());
    if (!AbreSql(contratos, Rede(), sql)) return;
    for (contratos.primeiro(); !contratos.eof(); contratos.proximo()) {
        const QString cliente = contratos.campo(u"cliente").comoTextoSql();
        Consulta c(&Rede());
        if (AbreSql(c, Rede(), QStringLiteral("select fantasia,email from cliente where fantasia=") + Aspas(cliente) +
                                   QStringLiteral(" limit 1")) &&
            !c.vazio() && !c.campo(1).comoTextoSql().trimmed().isEmpty())
            lista << QStringLiteral("Cliente : ") + c.campo(0).comoTextoSql() + QStringLiteral(" = ") + c.campo(1).comoTextoSql();
        PrimeiroContato(cliente, lista);
        // Called for every contract, also when it added nothing, so the display keeps moving on
        // long lists.
        if (contagem) contagem(int(lista.size()));
    }
}

} // namespace

// The sources are taken in the fixed order of the tests below, not in the order of pedido.fontes.
// Each line has the "label : name = address" shape that LeLinhaMala splits again. Duplicates are
// kept: an address found through two sources is listed twice.
QStringList MontaListaMala(const PedidoListaMala& pedido, const std::function<void(int)>& contagem) {
    QStringList lista;
    auto marcada = [&](FonteMala f) { return pedido.fontes.contains(f); };
    // The command must return a column Email and the one named by nomeCampo. With the request's
    // defaults the lines start with "Cliente : " and the name comes from fantasia.
    if (marcada(FonteMala::Sql) && !pedido.comandoSql.trimmed().isEmpty())
        Linhas(pedido.comandoSql, pedido.tipoDestino + QStringLiteral(" : "), pedido.nomeCampo, QStringLiteral("Email"), lista);
    if (marcada(FonteMala::Revendas))
        Linhas(QStringLiteral("select nome,email from revenda where Email<>' ' and nome<>'' and Email is not null and "
                              "demissao is null"),
               QStringLiteral("Revenda : "), QStringLiteral("Nome"), QStringLiteral("Email"), lista);
    if (marcada(FonteMala::Funcionarios))
        Linhas(QStringLiteral("select nome,email from vendedor where Email<>' ' and Email is not null and demissao is null"),
               QStringLiteral("Funcionarios : "), QStringLiteral("Nome"), QStringLiteral("Email"), lista);
    if (marcada(FonteMala::Indicacao))
        Linhas(QStringLiteral("select contato,email from contat where Email<>' ' and Email is not null"),
               QStringLiteral("contat : "), QStringLiteral("Contato"), QStringLiteral("Email"), lista);
    if (marcada(FonteMala::ClientesPotenciais))
        Linhas(QStringLiteral("select fantasia,email from clipot where Email<>' ' and Email is not null"),
               QStringLiteral("clipot : "), QStringLiteral("Fantasia"), QStringLiteral("Email"), lista);
    if (marcada(FonteMala::Fornecedores))
        Linhas(QStringLiteral("select * from fornec where Email<>'' and Email is not null"), QStringLiteral("Fornec : "),
               QStringLiteral("Fantasia"), QStringLiteral("Email"), lista);
    if (marcada(FonteMala::Clientes)) {
        Consulta q(&Rede());
        if (AbreSql(q, Rede(), QStringLiteral("select fantasia,email from cliente where email<>'' order by fantasia")))
            for (q.primeiro(); !q.eof(); q.proximo()) {
                lista << QStringLiteral("Cliente : ") + q.campo(0).comoTextoSql() + QStringLiteral(" = ") +
                             q.campo(1).comoTextoSql();
                // The contact goes right after its customer, so the two stay neighbours in the
                // list and get consecutive send times.
                PrimeiroContato(q.campo(0).comoTextoSql(), lista);
                if (contagem) contagem(int(lista.size()));
            }
    }
    if (marcada(FonteMala::ContratoAtivo))
        Contratos(QStringLiteral("select status,cliente from clicont where status<>'Cessão' and status<>'faliu' and "
                                 "status<>'sumiu' and status<>'trocou' order by cliente"),
                  lista, contagem);
    if (marcada(FonteMala::TrocaramSistema))
        Contratos(QStringLiteral("select status,cliente from clicont where status<>'Trocou' order by cliente"), lista,
                  contagem);
    return lista;
}

QString NomeImagemMala(const QString& idMala) { return QStringLiteral("mala") + idMala + QStringLiteral(".jpg"); }

QString ArquivoLocalMala(const QString& nomeImagem) {
    return JuntaCaminho(PastaPrograma(), QStringLiteral("nuvem/mala"), nomeImagem);
}

// A host with an http or https scheme is handed to UrlServidorAtualizacao with the path; any other
// host is reduced to its bare name and put behind https. Both branches use the same path, which is
// the default picture when the name is blank.
QString EnderecoWebMala(const QString& nomeImagem) {
    const QString caminho = nomeImagem.trimmed().isEmpty() ? QStringLiteral("/nuvem/perfilbase/logozelvar.jpg")
                                                           : QStringLiteral("/nuvem/mala/") + nomeImagem.trimmed();
    // The site is the update server's: its own web address when it is one,
    // otherwise the same host over https (the FTP root "/public" is the site).
    const ContaAtualizacao conta = ContaServidorAtualizacao();
    QString host = conta.host.trimmed();
    if (host.startsWith(u"http://", Qt::CaseInsensitive) || host.startsWith(u"https://", Qt::CaseInsensitive))
        return UrlServidorAtualizacao(conta, caminho);
    const qsizetype esquema = host.indexOf(QStringLiteral("://"));
    if (esquema >= 0) host = host.mid(esquema + 3);
    while (host.endsWith(u'/')) host.chop(1);
    // Tested after the stripping, so a host made only of a scheme or slashes also gets the
    // default.
    if (host.isEmpty()) host = QStringLiteral("www.zelvar.com.br");
    return QStringLiteral("https://") + host + caminho;
}

namespace {

// The message and its preview are one page; only the picture's lines differ
// (the message points at the inline attachment, the preview at the local copy).
QStringList HtmlMala(const QStringList& linhasImagem) {
    // The lines are picked from the direct e-mail template by position (3, 5 and 13), so it must
    // keep at least 14 lines in the same order. Adding or removing a line in HtmlEmailDireto means
    // adjusting these indexes.
    const QStringList modelo = HtmlEmailDireto(QString());
    return QStringList{QStringLiteral("<html>"), QStringLiteral("<head>"), QStringLiteral("<title>Nota Simples</title>"),
                       modelo[3], QStringLiteral("</head>"), modelo[5]}
           + linhasImagem
           + QStringList{QStringLiteral("    <td>"), modelo[13], QStringLiteral("    </td>"), QStringLiteral("</body>"),
                         QStringLiteral("</html>")};
}

} // namespace

// The img tag runs over both strings, so they must stay neighbours. The picture is found through
// the cid, which has to equal the attachment's content id; the path is only the alternative text.
QStringList HtmlMensagemMala(const QString& caminhoImagem) {
    return HtmlMala({QStringLiteral("<p class=MsoNormal><img width=816 height=1056 id=\"Imagem_x0020_3\""),
                     QStringLiteral("src=\"cid:IMAGE1\" alt=") + caminhoImagem + QStringLiteral("><o:p></o:p></p>")});
}

QStringList HtmlPreviaMala(const QString& caminhoImagem) {
    return HtmlMala({QStringLiteral("<img src=\"") + caminhoImagem + QStringLiteral("\">")});
}

EnvioMala::EnvioMala() : timer_(std::make_unique<QTimer>()) {
    // Single shot: the next send is armed by proximo() after the current one has ended, so a slow
    // server never lets ticks pile up.
    timer_->setSingleShot(true);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { proximo(); });
}

// Defined here because unique_ptr needs the complete QTimer to destroy it, and the header only
// declares the class.
EnvioMala::~EnvioMala() = default;

// Takes a snapshot of the queue; rows queued afterwards wait for another run. The invalid moment
// asks for rows not yet due as well, since proximo() checks each one when its turn comes.
bool EnvioMala::inicia(const QString& idMala) {
    if (executando_) return false;
    int naFila = 0;
    fila_ = PendentesMala(idMala, QDateTime(), &naFila);
    if (fila_.isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", não há emails na fila de envio desta mala, nada foi enviado !!!"),
                 QStringLiteral("Atenção"));
        return false;
    }
    indice_ = enviados_ = 0;
    executando_ = true;
    if (progresso) progresso(0, int(fila_.size()));
    // The first send starts from the event loop, after the caller has its true back.
    timer_->start(0);
    return true;
}

// May also be called from a callback while a send is under way. That send is not interrupted;
// proximo() notices the cleared executando_ when it returns.
void EnvioMala::cancela() {
    if (!executando_) return;
    timer_->stop();
    termina(Fim::Cancelado);
}

// One tick walks past the rows not yet due, sends at most one mail and arms the timer for the
// next. dentro_ blocks a second entry if a callback runs an event loop during the send. Each exit
// clears it, and termina() is called only if executando_ still holds, so aoTerminar is not told
// twice after a cancel.
void EnvioMala::proximo() {
    if (!executando_ || dentro_) return;
    // The mark must not join a transaction another routine left open on the
    // shared connection: wait for it to end.
    if (Rede().profundidadeTransacao() > 0) {
        // indice_ has not moved yet, so the retry half a second later takes the same row.
        timer_->start(500);
        return;
    }
    dentro_ = true;
    while (indice_ < fila_.size()) {
        // A copy, not a reference: a cancel during the send makes termina() clear fila_ while this
        // row is still needed for the mark.
        const PendenteMala linha = fila_[indice_++];
        if (progresso) progresso(indice_, int(fila_.size()));
        if (!(linha.enviar < relogio())) continue;  // its time has not come: stays queued
        if (aoEnviar) aoEnviar(linha);
        // Without a sender the row counts as refused, so it is never marked as sent by mistake.
        const Resultado r = envia ? envia(linha) : Resultado::Recusado;
        if (r == Resultado::Recusado) {
            dentro_ = false;
            if (executando_) termina(Fim::Recusado);
            return;
        }
        // Sent but not marked (shown by the executor): the run stops, or every
        // later mail would go out unmarked and be sent again next time.
        if (!MarcaEnviadoMala(linha.recno)) {
            dentro_ = false;
            if (executando_) termina(Fim::Recusado);
            return;
        }
        ++enviados_;
        if (!executando_) break;  // cancelled while the send was going on
        // The pause is only made while rows remain: three due rows at 5000 ms wait twice, and the
        // last one ends the run at once.
        if (indice_ < fila_.size()) {
            dentro_ = false;
            timer_->start(intervaloMs);
            return;
        }
    }
    dentro_ = false;
    if (executando_) termina(Fim::Concluido);
}

// The state is reset before the callback, so aoTerminar may start another run. enviados_ is kept
// and can be read until the next inicia().
void EnvioMala::termina(Fim fim) {
    executando_ = false;
    fila_.clear();
    if (aoTerminar) aoTerminar(fim);
}
