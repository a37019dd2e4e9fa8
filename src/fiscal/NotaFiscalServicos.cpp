// The invoice screens' actions on the document list: service status,
// consultation and its write-back, printing, the accountant's export and the
// deletion of a record.

#include "fiscal/NotaFiscal.h"

#include "common/VerificacoesNegocio.h"
#include "core/Arquivos.h"
#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/PastasFiscais.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/net/FalhaRede.h"
#include "schema/CarregaConfiguracao.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace fiscal {

namespace {

// The work queries and the write-back's transaction share this connection. FormProceda is
// dereferenced at each call, so it has to exist before an action here runs.
Conexao& Rede() { return FormProceda->ZelvarRede; }

// A closed query, an empty one and a column the table lacks give the same empty text as a blank
// value. Callers may therefore ask for optional columns, such as nRegDPEC in Imprimir, without
// testing for them first.
QString Texto(const Consulta& c, const char16_t* nome) {
    if (!c.ativo() || c.vazio()) return QString();
    const ::Campo f = c.campoSeExiste(QString::fromUtf16(nome));
    return f.valido() ? f.comoTexto() : QString();
}

// On a terminal Consultar empties the autotemp folder instead of the usual one, and the message
// boxes of the digest repair are held back, leaving only the log.
bool Terminal() { return TemConfigLocal(QStringLiteral("poyntativo")); }

const QString AjudaCanalSeguro = QStringLiteral(
    ">>Verifique abaixo uma solução encontrada e solicite a um TÉCNICO EM INFORMÁTICA que siga as instruções abaixo:<<\r\n"
    "1º - Vá até o Painel de Controle do Microsoft Windows:\r\n"
    "     Menu Iniciar -> Painel de Controle\r\n"
    "2º - Escolha a Opção: Opções da Internet;\r\n"
    "3º - Vá até a aba “Avançadas” e, na caixa “Configurações”, vá até as últimas opções (role a barra de rolagem até o final) e:\r\n"
    "a)   Marque a opção: Usar SSL 2.0;\r\n"
    "b)   Desmarque a opção: Usar SSL 3.0;\r\n"
    "c)   Verifique se a opção “Usar TLS 1.0” está marcada. Caso não esteja, marque esta opção;\r\n"
    "d)   Certifique-se de que as opções de TLS 1.1 e 1.2 estejam desmarcadas;\r\n"
    "e)   Aplique as configurações e reinicie a aplicação.");

// The digest the loaded note carries: its protocol's, else its signature's.
QString DigestNota(const NotaLida& n) {
    // The protocol's digest comes first because it is compared with the digest in the authority's
    // answer. The repair in Consultar passes the answer's digest to SubstituiProtocoloNfe and
    // reloads the result, so the second comparison reads it through here.
    if (n.protocolo && !n.protocolo->digVal.isEmpty()) return n.protocolo->digVal;
    return n.digestValue;
}

}  // namespace

// ---- status -------------------------------------------------------------------------------

void NotaFiscal::StatusServico() {
    QString erro;
    std::unique_ptr<ClienteNfe> cliente = clienteServicos(&erro);
    if (!cliente) return;
    const RetornoNfe ret = cliente->status();
    // Stored before the outcome is tested, so after a failed call the screen does not go on
    // showing the answer of an earlier one.
    r.MemoResp = QString::fromUtf8(ret.xmlResposta);
    // An answer of whatever cStat counts as communication and is shown with its code and reason; a
    // service reported as stopped therefore arrives here and not in the error branch below.
    if (ret.comunicou) {
        MostraMensagem(QString::number(ret.cStat) + QStringLiteral(" - ") + ret.xMotivo, {.titulo = QStringLiteral("Atenção")});
        return;
    }
    // The number is matched as it stands and the words in either letter case; one of them is
    // enough to add the help text to the error. Other failures are shown with their own text
    // alone.
    if (ret.erro.contains(u"12157") || ret.erro.toLower().contains(u"secure channel support"))
        MostraMensagem(UsuarioLogado + QStringLiteral(", erro ao consultar: ") + ret.erro + QStringLiteral("\r\n\r\n") + AjudaCanalSeguro,
                       {.titulo = QStringLiteral("ERRO")});
    else
        MostraMensagem(ret.erro, {.titulo = QStringLiteral("Atenção")});
}

// True only when the authority answers 107, service in operation. Nothing is shown to the user:
// the callers get the boolean, and a communication failure goes to the log.
bool NotaFiscal::StatusServicoTentativas(int tentativas) {
    if (!InternetDisponivel()) return false;
    std::unique_ptr<ClienteNfe> cliente = clienteServicos();
    if (!cliente) return false;
    bool emOperacao = false;
    // Zero or a negative count still makes one attempt. Only an answer other than 107 leads to
    // another turn: with three attempts and the answers 108 and 107, the loop ends after the
    // second call and the result is true.
    for (int i = 0; i < qMax(1, tentativas); ++i) {
        const RetornoNfe ret = cliente->status();
        // A call that did not get through ends the loop at once, whatever attempts remain, so a
        // dead connection does not cost one timeout per attempt.
        if (!ret.comunicou) {
            RegistraLog(QStringLiteral("NFCe Consulta - STATUS"),
                        QStringLiteral("erro ao consultar status do serviço da NFCe ") + u'\n' + QStringLiteral("erro: ") + TextoRegistroFalha(ret.erro, ret.detalhe));
            return false;
        }
        emOperacao = ret.cStat == 107;
        if (emOperacao) break;
    }
    return emOperacao;
}

// ---- consultation ------------------------------------------------------------------------------

bool NotaFiscal::Consultar(bool doBotao) {
    // 1. the movement of the list's row again
    if (doBotao || !nfce()) RecarregarNotaFiscal();
    // 2. the list on the movement's rows
    AbreListaMovimento();
    // 3. the work row
    QString sql = QStringLiteral("select * from danfe where numero=") + Aspas(r.EdtNumeroDocumento);
    // The company narrows the search only when the screen has one. The document kind added next is
    // not optional here, because an NF-e and an NFC-e record can carry the same movement number.
    if (!r.NotaFiscalEmpresa.trimmed().isEmpty()) sql += QStringLiteral(" and empresa=") + Aspas(r.NotaFiscalEmpresa);
    sql += QStringLiteral(" and tiponfcnfe=") + Aspas(tipoDocumento());
    Consulta w(&Rede());
    // This row is edited and saved further down, so the query is told its table; the query in
    // Imprimir only reads and does without it.
    w.setTabela(QStringLiteral("danfe"));
    AbreSql(w, Rede(), sql);
    // Turns false only when the key read from the XML could not be stored. The early returns hand
    // it back unchanged, so an authority that does not answer is not reported as a failed write.
    bool gravou = true;
    if (!w.ativo() || w.vazio()) return gravou;
    // Remembered for the repositioning at the end. Without a company the row found is not certain
    // to be the one wanted, so the text stays empty and the list is not moved.
    const QString recnoLista = r.NotaFiscalEmpresa.trimmed().isEmpty() ? QString() : Texto(w, u"recno");
    // 4. a record without its key takes it from its XML
    QByteArray xml = w.campo(u"xmlx").comoBytes();
    if (!QString::fromUtf8(xml).trimmed().isEmpty() && Texto(w, u"danfe").trimmed().isEmpty()) {
        const QString t = QString::fromUtf8(xml);
        QString chave;
        const qsizetype i = t.indexOf(u"<chNFe>"), f = t.indexOf(u"</chNFe>");
        if (i >= 0 && f > i) {
            // Seven is the length of the opening tag. With the tag at 100 and the closing one at
            // 151, the cut starts at 107 and takes 151 - 100 - 7 = 44 characters, the length of an
            // access key.
            chave = t.mid(i + 7, f - i - 7);
        } else {
            // A note without a protocol has no chNFe, so the key comes from the Id attribute. The
            // search runs on a lower-case copy to accept any spelling, while the cut is made on
            // the original text at the same positions.
            const QString baixo = t.toLower();
            const qsizetype p = baixo.indexOf(u"id=\"nfe");
            if (p >= 0) {
                // The searched prefix is again seven characters long: found at 60 with the closing
                // quote at 111, it gives 44 characters from 67. Without a closing quote the length
                // is -1, which takes the rest of the text.
                const qsizetype fim = baixo.indexOf(u'"', p + 7);
                chave = t.mid(p + 7, fim < 0 ? -1 : fim - p - 7);
            }
        }
        if (!chave.trimmed().isEmpty()) {
            w.edita();
            // The stored form is the key followed by "-nfe"; the backup and export files take
            // their names from this column.
            w.campo(u"danfe").defineTexto(chave.trimmed() + QStringLiteral("-nfe"));
            if (!w.grava()) {
                // The consultation goes on with the key read; the next one
                // reads it from the XML again.
                w.cancela();
                gravou = false;
                RegistraLog(QStringLiteral("NFCe Consulta - ERRO"),
                            QStringLiteral("Erro ao gravar a chave [") + chave.trimmed() + QStringLiteral("]"));
            }
        }
    }
    const QString danfe = Texto(w, u"danfe").trimmed();
    // The digits serve the log texts only. The authority is asked with the key that the component
    // read from the XML.
    const QString digitos = SoNumeros(danfe);
    // 5. the working folder is emptied of XML files
    ApagaTodosXml(nfce() && Terminal() ? PastaNfeAutotemp() : PastaNfe());
    // 6. the record's XML becomes the component's document (from memory)
    componente.limpa();
    // Past this test the component holds a document, which the calls to notas.first() below rely
    // on. An unreadable XML ends the consultation before the authority is contacted.
    if (!componente.carregaXml(xml)) {
        RegistraLog(QStringLiteral("NFCe Consulta - ERRO"), QStringLiteral("Erro ao consultar nota com a seguinte chave [") +
                                                                digitos + QStringLiteral("] erro: XML inválido"));
        return gravou;
    }
    std::unique_ptr<ClienteNfe> cliente = clienteServicos();
    if (!cliente) return gravou;
    // 7. the consultation
    auto consulta = [&](QString* erro) {
        // Looked up at each call and not captured once: the repair below empties and reloads the
        // list between the two calls, and a reference from before would point to a destroyed
        // element.
        NotaComponente& n = componente.notas.first();
        const RetornoNfe ret = cliente->consulta(n.lida.chave);
        // The raw answer is kept in both places before any test, so it can be read on the screen
        // even when the consultation fails; EscolherDocumento shows ultimaConsulta again later.
        componente.ultimaConsulta = ret.xmlResposta;
        r.MemoResp = QString::fromUtf8(ret.xmlResposta);
        if (!ret.comunicou) {
            *erro = ret.erro;
            return ret;
        }
        const QString esperado = DigestNota(n.lida);
        // The digests are compared only when both are known. An answer without a digest passes as
        // no error, and its meaning is left to the answer test.
        if (!ret.digVal.isEmpty() && !esperado.isEmpty() && ret.digVal != esperado) {
            *erro = QStringLiteral("DigestValue do documento difere do protocolo da SEFAZ (digestvalue ") + esperado +
                    QStringLiteral(" x ") + ret.digVal + u')';
            return ret;
        }
        // The same text serves both consultations, so a good second answer must remove the first
        // one's error or the repair would be taken as failed.
        erro->clear();
        return ret;
    };
    QString erro;
    RetornoNfe ret = consulta(&erro);
    if (!erro.isEmpty()) {
        // The NF-e screen shows the error and stops here; the repair that follows is for the NFC-e
        // only.
        if (!nfce()) {
            MostraMensagem(erro, {.titulo = QStringLiteral("Atenção")});
            return gravou;
        }
        RegistraLog(QStringLiteral("NFCe Consulta - ERRO"), QStringLiteral("Erro ao consultar nota com a seguinte chave [") +
                                                                digitos + QStringLiteral("] ") + QStringLiteral("erro: ") + erro);
        // The word looked for comes from the message composed in the lambda above, so rewording
        // that message would switch the repair off. Other errors, such as a lost connection, end
        // here with the record untouched.
        if (!erro.toLower().contains(u"digestvalue")) return gravou;
        // The stored XML no longer matches the authority's: its protocol is rebuilt from the answer.
        if (!Terminal())
            MostraMensagem(UsuarioLogado +
                               QStringLiteral(", o digestvalue do xml está incorreto, isto ocorre por causa de diferença na "
                                              "estrutura do xml usado para a consulta") +
                               QStringLiteral(" com o que está na sefaz, que pode ter sido causada pela exclusão do danfe no "
                                              "banco de dados ou falha na comunicação no momento do envio!") +
                               QStringLiteral("O sistema tentará recuperar os dados, após isto o sistema deve ser fechado e reaberto!"),
                           {.titulo = QStringLiteral("Atenção")});
        RegistraLog(QStringLiteral("NFCe Consulta - digestvalue"),
                    QStringLiteral("o sistema tentará recompor o XML[") + digitos +
                        QStringLiteral("] pelo inexistêcia do mesmo. Deverá ser veriricado o fato e verificado o XML resultado, com os dados da ") +
                        QStringLiteral("SEFAZ consultando diretamente no site. Erro que originou a remontagem do XML: ") + erro);
        NotaComponente& n = componente.notas.first();
        // Built before the list is emptied, because n refers to an element of that list and is not
        // valid after limpa().
        const QByteArray refeito = SubstituiProtocoloNfe(n.xml, n.lida.chave, ret.nProt, ret.digVal);
        componente.limpa();
        componente.carregaXml(refeito);
        // The rebuilt document is tried once. If it fails as well, the return below comes before
        // the write-back, so the record keeps the XML it had.
        ret = consulta(&erro);
        if (!erro.isEmpty()) {
            RegistraLog(QStringLiteral("NFCe Consulta - digestvalue"),
                        QStringLiteral("Erro na consulta com o XML remontado [") + digitos + QStringLiteral("]. ") +
                            QStringLiteral("verifique erro: ") + erro);
            if (!Terminal()) MostraMensagem(erro, {.titulo = QStringLiteral("Atenção")});
            return gravou;
        }
    }
    // 9. the answer test
    const QString resultado = TestaXmL(QString(), r.MemoResp, doBotao || !nfce());
    // With "0" neither the movement nor the record is written, but the list is still reopened and
    // the consultation reported as finished.
    if (resultado != u"0") {
        NotaComponente& n = componente.notas.first();
        // The processed note carries the authority's protocol and digest.
        QByteArray processado = n.xml;
        // An answer without a protocol leaves the XML as it stands, and the record then gets only
        // the new status beside the same document. With one, the note is wrapped first and its
        // protocol fields are set afterwards; when the answer has a protocol number but no digest,
        // the note's own digest is used.
        if (!ret.xmlProtocolo.isEmpty()) {
            processado = MontaNfeProc(n.xml, ret.xmlProtocolo);
            if (!ret.digVal.isEmpty() || !ret.nProt.isEmpty())
                processado = SubstituiProtocoloNfe(processado, n.lida.chave, ret.nProt, ret.digVal.isEmpty() ? DigestNota(n.lida) : ret.digVal);
        }
        n.xml = processado;
        // 10. the movement's mark and protocol, and the record, stand or fall together.
        {
            Transacao t(Rede());
            // A transaction that did not start is treated like a failed write: the steps below are
            // skipped one after the other and the failure branch runs.
            bool ok = t.iniciada();
            // Without the movement's recno there is no row to mark, and only the fiscal record is
            // updated.
            if (ok && !r.EdtRecno.trimmed().isEmpty()) {
                const QString chaveMov = QStringLiteral(" where recno=") + Aspas(r.EdtRecno);
                // The condition on emissao keeps the first issue time: consulting a note already
                // marked matches no row and changes neither the time nor tiponota. The table is
                // the one the screen record names, "venda" by default.
                ok = ExecutaSql(QStringLiteral("update ") + r.EdtArquivo + QStringLiteral(" set emissao=now(), tiponota='E'") +
                                    chaveMov + QStringLiteral(" and (emissao is null or emissao='')"),
                                nullptr, false);
                // Unlike the issue mark, the protocol is written at each consultation that brings
                // a number, so it follows the latest answer.
                if (ok && !ret.nProt.isEmpty())
                    ok = ExecutaSql(QStringLiteral("update ") + r.EdtArquivo + QStringLiteral(" set Protocolo=") +
                                        Aspas(ret.nProt) + chaveMov,
                                    nullptr, false);
            }
            if (ok) {
                w.edita();
                w.campo(u"xmlx").defineBytes(processado);
                w.campo(u"autorizacao").defineTexto(resultado);
                ok = w.grava();
            }
            // The commit is tried only when the steps before it succeeded, and a refused commit
            // takes the same way out. The pending edit is dropped, the transaction undone, and
            // false returned whatever gravou says.
            if (!ok || !t.confirma()) {
                w.cancela();
                t.desfaz();
                RegistraLog(QStringLiteral("NFCe Consulta - ERRO"),
                            QStringLiteral("Erro ao gravar a consulta da chave [") + digitos + QStringLiteral("]"));
                return false;
            }
        }
        // The backup copy, written once the record stands.
        QFile f(JuntaCaminho(JuntaCaminho(PastaPrograma(), PastaNfeBackup()), danfe + QStringLiteral(".xml")));
        // Truncation replaces the copy of an earlier consultation. A file that cannot be opened
        // does not change the result, since the database already holds the document.
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(processado);
    }
    // 11. the list again, on the row
    AbreListaMovimento();
    // Reopening the list loses its position, so the consulted row is sought again by its recno.
    if (!recnoLista.isEmpty()) Danfe.localiza(QStringLiteral("recno"), recnoLista);
    if (ganchos.status) ganchos.status(QStringLiteral("Consulta concluída"));
    return gravou;
}

// ---- printing ---------------------------------------------------------------------------------------

void NotaFiscal::Imprimir() {
    VerificaSchemas(false);
    // Taken before the reload, so that the row the user stood on is known whatever the reload does
    // to the list.
    const QString selecionado = Danfe.ativo() && !Danfe.vazio() ? Texto(Danfe, u"recno").trimmed() : QString();
    RecarregarNotaFiscal();
    QString sql = QStringLiteral("select * from danfe where numero=") + Aspas(r.EdtNumeroDocumento);
    if (!r.NotaFiscalEmpresa.trimmed().isEmpty()) sql += QStringLiteral(" and empresa=") + Aspas(r.NotaFiscalEmpresa);
    if (nfce()) sql += QStringLiteral(" and tiponfcnfe='NFC'");
    // The note the list stands on when it is one of the movement's (a
    // complementary note has a record of its own beside the movement's
    // note), else the movement's note.
    sql += QStringLiteral(" order by ") +
           (selecionado.isEmpty() ? QString() : QStringLiteral("recno=") + Aspas(selecionado) + QStringLiteral(" desc,")) +
           QStringLiteral("recno");
    Consulta d(&Rede());
    // Only the first row is used, and the comparison in the ordering puts the selected one there:
    // with records 10, 12 and 15 and 12 selected, the order is 12, 10, 15. If the selected record
    // belongs to another movement, no row matches and the lowest recno, 10, comes first.
    AbreSql(d, Rede(), sql);
    const QByteArray xml = d.ativo() && !d.vazio() ? d.campo(u"xmlx").comoBytes() : QByteArray();
    // Both the XML and the key are required. A record that has its XML but no key is refused here
    // until Consultar has filled the key in.
    if (QString::fromUtf8(xml).trimmed().isEmpty() || Texto(d, u"danfe").trimmed().isEmpty()) {
        MostraMensagem(UsuarioLogado + QStringLiteral(", para imprimir envie a Nota Fiscal."),
                       {.titulo = QStringLiteral("Atenção"), .corTexto = CorVermelha});
        return;
    }
    // The recorded document reaches the component from memory, never through a file.
    componente.limpa();
    if (!componente.carregaXml(xml)) return;
    QString protocolo;
    // The number and its date are passed on only together; otherwise the print hook receives an
    // empty protocol text.
    if (!Texto(d, u"nRegDPEC").trimmed().isEmpty() && !Texto(d, u"DhRegDPEC").trimmed().isEmpty())
        protocolo = Texto(d, u"nRegDPEC").trimmed() + u' ' + Texto(d, u"DhRegDPEC");
    const QString status = Texto(d, u"autorizacao");
    // The list is split so that the whole status has to match, not a part of it. FSDA and DPEC
    // print without a question although they are contingency states, while an empty status or
    // "Denegada" asks first.
    const bool autorizado = !status.isEmpty() && QStringLiteral("Autorizado,Cancelada,FSDA,DPEC").split(u',').contains(status);
    if (!autorizado &&
        !Pergunta(UsuarioLogado + QStringLiteral(", o danfe selecionando possivelmente está sem autorização, deseja realmente imprimir ?")))
        return;
    const std::optional<nfe::Documento> documento = LeDocumentoNfe(xml);
    // The hook gets the parsed document and the component's note, both from the same XML. If the
    // XML cannot be parsed or no hook is set, nothing is printed.
    if (documento && ganchos.imprimir) ganchos.imprimir(*documento, componente.notas.first(), protocolo);
}

// ---- the choose action ---------------------------------------------------------------------------

void NotaFiscal::EscolherDocumento(const QString& proposito) {
    if (!Danfe.ativo() || Danfe.vazio()) return;
    VerificaSchemas(false);
    const QString recno = Texto(Danfe, u"recno");
    Danfe.localiza(QStringLiteral("recno"), recno);
    // From memory into the component.
    componente.limpa();
    // Loaded before the action is looked up, because the action receives only the key and the
    // document itself waits in the component.
    componente.carregaXml(Danfe.campo(u"xmlx").comoBytes());
    const QString danfe = Texto(Danfe, u"danfe").trimmed();
    const auto acao = acoesEscolha.constFind(proposito);
    // The purpose must be registered with a callable action and the record must have a key;
    // otherwise control falls through to the last line.
    if (acao != acoesEscolha.constEnd() && acao.value() && !danfe.isEmpty()) {
        acao.value()(danfe);
        return;
    }
    // The last consultation's text is still there because limpa() empties only the notes.
    r.MemoResp = QString::fromUtf8(componente.ultimaConsulta);
}

// ---- export -----------------------------------------------------------------------------------------

void NotaFiscal::ExportarXml() {
    if (!Danfe.ativo() || Danfe.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(", não existem Nota Fiscal para gerar XML !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("?"));
        return;
    }
    const int total = Danfe.totalRegistros();
    if (!Pergunta(UsuarioLogado + QStringLiteral(", deseja gerar XML de [") + QString::number(total) +
                  QStringLiteral("] registro(s) selecionado(s) ? ?")))
        return;
    const QString pasta = JuntaCaminho(PastaPrograma(), QStringLiteral("xml/contabilidade"));
    QDir().mkpath(pasta);
    if (ganchos.progresso) ganchos.progresso(0, total);
    int passo = 0;
    for (Danfe.primeiro(); !Danfe.eof(); Danfe.proximo()) {
        const QString notaFiscal = Texto(Danfe, u"notafiscal").trimmed();
        const QString danfe = Texto(Danfe, u"danfe").trimmed();
        // A row without a note number or a key cannot name its files, so it is passed over. The
        // total in the question counts rows and can therefore exceed the notes exported.
        if (!notaFiscal.isEmpty() && !danfe.isEmpty()) {
            const QByteArray xml = Danfe.campo(u"xmlx").comoBytes();
            QFile f(JuntaCaminho(pasta, danfe + QStringLiteral(".xml")));
            // Each note is written twice: here as the stored bytes under its key, and below as
            // text under its number, so note 125 also becomes "xml125.xml".
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(xml);
            // MemoApoio is shared through FormProceda, so it is cleared first or the text left by
            // its previous use would go into the file.
            FormProceda->MemoApoio.clear();
            FormProceda->MemoApoio << QString::fromUtf8(xml);
            GravaMemoApoio(JuntaCaminho(pasta, QStringLiteral("xml") + notaFiscal + QStringLiteral(".xml")));
        }
        // Skipped rows move the gauge too, so it reaches its end: three rows give (0, 3), (1, 3),
        // (2, 3), (3, 3) and finally (-1, 3).
        if (ganchos.progresso) ganchos.progresso(++passo, total);
    }
    MostraMensagem(UsuarioLogado + QStringLiteral(", Arquivo XML gerado na pasta ") +
                       JuntaCaminho(PastaPrograma(), QStringLiteral("xml/contabilidade")),
                   {.titulo = QStringLiteral("Sucesso"), .corTexto = CorVerde});
    if (ganchos.progresso) ganchos.progresso(-1, total);
}

// ---- deletion ------------------------------------------------------------------------------------------

void NotaFiscal::ExcluirDanfe() {
    if (!Danfe.ativo() || Danfe.vazio()) return;
    // Composed while the row is still there, as it names the movement in the supervisor's release.
    const QString detalhe = QStringLiteral("excluído danfe do movimento [") + Texto(Danfe, u"empresa") + u' ' +
                            Texto(Danfe, u"numero") + u']';
    // Each screen asks for a right of its own, so permission to delete NFC-e records does not
    // include NF-e ones.
    const bool liberado = nfce() ? LiberacaoSupervisor(QStringLiteral("Excluir danfe NFCe"), QStringLiteral("nfceexcluirdanfe"), detalhe)
                                 : LiberacaoSupervisor(QStringLiteral("Excluir danfe"),
                                                       QStringLiteral("notaeletronicaexcluirdanfe"), detalhe);
    if (!liberado) return;
    // Shown by the executor; the list is reread either way and shows the
    // record still there.
    (void)ExecutaSql(QStringLiteral("delete from danfe where recno=") + Aspas(Texto(Danfe, u"recno")));
    Danfe.atualiza();
    if (ganchos.listaAtualizada) ganchos.listaAtualizada();
}

}  // namespace fiscal
