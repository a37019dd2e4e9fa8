#include "fiscal/EmissaoNfe.h"
#include "core/Variaveis.h"
#include "fiscal/EmissaoComum.h"
#include "movement/CamposConsulta.h"

#include "common/Contadores.h"
#include "core/Arquivos.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/PastasFiscais.h"
#include "core/Progresso.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/RotinasBanco.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "fiscal/ReferenciasTransporte.h"
#include "fiscal/RegistroNfce.h"
#include "movement/ImpostosItens.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "platform/fiscaldoc/AssinaturaXml.h"
#include "platform/fiscaldoc/ChaveAcesso.h"
#include "platform/fiscaldoc/LeituraNfe.h"
#include "platform/fiscaldoc/ValidadorXsd.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/Processo.h"
#include "schema/CarregaConfigLocal.h"
#include "schema/CarregaConfiguracao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimeZone>

namespace fiscal {

// ---- rules of the groups ---------------------------------------------------------------------------

QString DigitosOuIsento(const QString& texto) {
    if (texto.contains(u"ISENTO", Qt::CaseInsensitive)) return texto;
    return SoNumeros(texto).trimmed();
}

InscricaoDestino InscricaoDestinatario(const QString& inscricao, bool exterior) {
    InscricaoDestino r;
    const QString digitos = DigitosOuIsento(inscricao);
    if (exterior) return r;
    if (inscricao.trimmed().compare(u"isenta", Qt::CaseInsensitive) == 0) {
        r.indIEDest = 2;
        return r;
    }
    if (digitos.trimmed().isEmpty()) return r;
    r.indIEDest = 1;
    r.IE = digitos;
    return r;
}

int DestinoOperacao(const QString& idDest, const QString& ufCliente, const QString& ufEmitente) {
    if (!idDest.trimmed().isEmpty()) return int(TextoParaInteiro(idDest.trimmed()));
    // A state typed in lower case or with blanks is still the issuer's own.
    const QString cliente = ufCliente.trimmed().toUpper(), emitente = ufEmitente.trimmed().toUpper();
    if (cliente == u"EX") return 3;
    return cliente != emitente ? 2 : 1;
}

namespace {
QString NomeDestino(int idDest) {
    switch (idDest) {
    case 1: return QStringLiteral("operação interna (ID Dest 1)");
    case 2: return QStringLiteral("operação interestadual (ID Dest 2)");
    case 3: return QStringLiteral("operação com o exterior (ID Dest 3)");
    default: return QStringLiteral("ID Dest [%1]").arg(idDest);
    }
}
int DestinoDoCfop(const QString& cfop) {
    const QChar c = cfop.trimmed().isEmpty() ? QChar() : cfop.trimmed().at(0);
    if (c == u'1' || c == u'5') return 1;
    if (c == u'2' || c == u'6') return 2;
    if (c == u'3' || c == u'7') return 3;
    return 0;
}
}  // namespace

QString CfopDoDestino(const QString& cfop, int idDest) {
    const QString c = cfop.trimmed();
    if (c.isEmpty() || idDest < 1 || idDest > 3) return c;
    const bool saida = c.at(0) >= u'5';
    return QString::number((saida ? 4 : 0) + idDest) + c.mid(1);
}

QString RecusaCfopDoDestino(const QString& cfop, int idDest, int modelo, bool daLinha, const QString& item,
                            const QString& ufDestinatario, bool colunaCfopVisivel) {
    const int doCfop = DestinoDoCfop(cfop);
    if (idDest < 1 || idDest > 3)
        return QStringLiteral(", o ID Dest [%1] da nota não existe: informe na aba \"Operação\" da nota 1 (operação interna), "
                              "2 (interestadual) ou 3 (com o exterior). Operação abortada!")
            .arg(idDest);
    if (doCfop == 0 || doCfop == idDest) return QString();
    static const char* const regras[] = {
        "", "733 - CFOP de operação interna e idDest diferente de 1",
        "732 - CFOP de operação interestadual e idDest diferente de 2",
        "731 - CFOP de operação com o exterior e idDest diferente de 3"};
    static const char* const tipos[] = {"", "de operação interna (dentro do estado)", "de operação interestadual",
                                        "de operação com o exterior"};
    // Where the person can type the CFOP with the screens as they are: a
    // line without its own takes the movement's, in the sales screen's
    // header; a line's own is in the lines' CFOP column, which that screen
    // shows only under its option.
    const QString onde = daLinha ? QStringLiteral("no item (coluna CFOP do movimento)")
                                 : QStringLiteral("na natureza da operação do movimento (coluna \"Natureza\" do cabeçalho") +
                                       (colunaCfopVisivel ? QStringLiteral(", ou no item)") : QStringLiteral(")"));
    const QString coluna = daLinha && !colunaCfopVisivel
                               ? QStringLiteral(" A coluna CFOP dos itens aparece na tela do movimento com a opção "
                                                "\"usonaturezaproduto\" ligada na Configuração Global, aba \"Movimentação de "
                                                "Estoque\".")
                               : QString();
    const QString uf = ufDestinatario.trimmed().toUpper();
    QString texto = QStringLiteral(", o item ") + item + QStringLiteral(" está com o CFOP [") + cfop.trimmed() + QStringLiteral("], ") +
                    QString::fromUtf8(tipos[doCfop]);
    if (modelo == 65)
        return texto + QStringLiteral(", e a NFC-e é sempre operação interna: a secretaria rejeitaria a nota (") +
               QString::fromUtf8(regras[doCfop]) + QStringLiteral("). Informe ") + onde +
               QStringLiteral(" um CFOP de saída dentro do estado (") + CfopDoDestino(cfop, 1) +
               QStringLiteral("), ou emita uma NF-e.") + coluna + QStringLiteral(" Operação abortada!");
    texto += QStringLiteral(", mas a nota é de ") + NomeDestino(idDest) +
             (uf.isEmpty() ? QString() : QStringLiteral(", destinatário em ") + uf) +
             QStringLiteral(": a secretaria rejeitaria a nota (") + QString::fromUtf8(regras[doCfop]) +
             QStringLiteral("). Informe ") + onde + QStringLiteral(" o CFOP ") + QString::fromUtf8(tipos[idDest]) +
             QStringLiteral(" (") + CfopDoDestino(cfop, idDest) +
             QStringLiteral(") ou, se é o destino que está errado, corrija a UF no cadastro do destinatário ou o ID Dest na aba "
                            "\"Operação\" da nota.") +
             coluna + QStringLiteral(" Operação abortada!");
    return texto;
}

QString RecusaDestinoDosEstados(int idDest, int indFinal, const QString& ufEmitente, const QString& ufDestinatario,
                                bool combustivelNoEmitente) {
    const QString emitente = ufEmitente.trimmed().toUpper(), destinatario = ufDestinatario.trimmed().toUpper();
    if (emitente.isEmpty() || destinatario.isEmpty() || destinatario == u"EX") return QString();
    if (idDest == 2 && emitente == destinatario)
        return QStringLiteral(", a nota é de operação interestadual (ID Dest 2), mas o destinatário é do mesmo estado do "
                              "emitente (") + emitente +
               QStringLiteral("): a secretaria rejeitaria a nota (772 - Operação interestadual e UF de destino igual à UF do "
                              "emitente). Corrija a UF no cadastro do destinatário, ou informe o ID Dest 1 na aba \"Operação\" "
                              "da nota com o CFOP interno nos itens. Operação abortada!");
    if (idDest == 1 && indFinal == 0 && emitente != destinatario && !combustivelNoEmitente)
        return QStringLiteral(", a nota é de operação interna (ID Dest 1), mas o destinatário é de outro estado (") +
               destinatario +
               QStringLiteral(") e não é consumidor final: a secretaria rejeitaria a nota (773 - Operação interna e UF de destino "
                              "difere da UF do emitente). Informe o ID Dest 2 na aba \"Operação\" da nota com o CFOP "
                              "interestadual nos itens, ou marque \"Consumidor Final\" quando o comprador leva a mercadoria "
                              "para seu consumo. Operação abortada!");
    return QString();
}

bool GrupoUfDestino(const nfe::Documento& d) {
    return d.ide.idDest == 2 && d.ide.indFinal == 1 && d.dest && d.dest->indIEDest == 9 &&
           CrtPartilhaComDestino(QString::number(d.emitente.CRT));
}

bool CfopSemPartilha(const QString& cfop) {
    const QString c = SoNumeros(cfop).trimmed();
    return c == u"6552" || c == u"6922" || c == u"6929";
}

QString RecusaCsosn(const QString& csosn, int modelo, int indIEDest, int tpNF, const QString& cfop, const QString& item) {
    const QString codigo = csosn.trimmed();
    if (codigo.size() != 3) return QString();
    const QStringList aceitos = modelo == 65 ? QStringList{QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("300"),
                                                           QStringLiteral("400"), QStringLiteral("500"), QStringLiteral("900")}
                                             : QStringList{QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("300"),
                                                           QStringLiteral("400"), QStringLiteral("500")};
    if (aceitos.contains(codigo)) return QString();
    QString regra;
    if (modelo == 65) {
        regra = QStringLiteral("a NFC-e de emitente do Simples Nacional (383 - Item com CSOSN indevido)");
    } else {
        static const QStringList semRegra{QStringLiteral("5912"), QStringLiteral("5913"), QStringLiteral("5915"),
                                          QStringLiteral("5916"), QStringLiteral("6915"), QStringLiteral("6916")};
        if (indIEDest != 9 || tpNF == 0 || semRegra.contains(SoNumeros(cfop).trimmed())) return QString();
        regra = QStringLiteral("a NF-e a destinatário que não é contribuinte do ICMS (600 - CSOSN incompatível na "
                               "operação com Não Contribuinte)");
    }
    const QString lista = aceitos.mid(0, aceitos.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" ou ") + aceitos.last();
    return QStringLiteral(", o item ") + item + QStringLiteral(" está com o CSOSN [") + codigo +
           QStringLiteral("], que a secretaria rejeita n") + regra + QStringLiteral(": ela só aceita o CSOSN ") + lista +
           QStringLiteral(". Informe um deles no item do movimento (coluna \"Trib cst\") e, para as próximas vendas, no "
                          "\"CSOSN\" do produto no cadastro de estoque, aba \"2 - Fiscal\". Operação abortada!");
}

int PresencaComprador(const QString& texto) {
    if (texto == u"Presencial") return 1;
    if (texto == u"Internet") return 2;
    if (texto == u"Teleatendimento") return 3;
    if (texto == u"Outros") return 9;
    return 0;
}

int ModalidadeFrete(int item) { return item == 3 ? 9 : (item >= 0 && item <= 2 ? item : 9); }

int TipoOperacaoNfe(const QString& numeroDocumento) {
    const QString tipo = numeroDocumento.left(2).toUpper();
    return !tipo.isEmpty() && QStringLiteral("CP,DV,EI,CC").split(u',').contains(tipo) ? 0 : 1;
}

PaisDestino PaisDoDestinatario(const QString& pais, const QString& codigoDaTabela) {
    PaisDestino r;
    if (codigoDaTabela.trimmed().isEmpty()) return r;
    r.cPais = int(TextoParaInteiro(codigoDaTabela));
    r.xPais = pais;
    return r;
}

PrecoItem PrecoDoItem(Dinheiro preco, Decimal10 acrescimo, Decimal10 qtde, const QString& metodoAproximacao) {
    PrecoItem r;
    const Dinheiro unitario = preco + preco.percentual(acrescimo, 4);
    r.vUnCom = Decimal10::de(unitario);
    r.vProd = unitario.multiplicado(qtde, 2, metodoAproximacao == u"A" ? Arredondamento::MeioParaCima : Arredondamento::Trunca);
    return r;
}

Dinheiro FreteDoItem(Dinheiro frete, qint64 linhas) { return linhas > 0 ? frete.dividido(linhas, 2) : Dinheiro(); }

Dinheiro RateioDoItem(Dinheiro total, qint64 linhas, qint64 indice) {
    if (linhas <= 0 || indice < 0 || indice >= linhas) return Dinheiro();
    const Dinheiro parte = total.dividido(linhas, 2);
    if (indice < linhas - 1) return parte;
    Dinheiro anteriores;
    for (qint64 i = 0; i < linhas - 1; ++i) anteriores += parte;
    return total - anteriores;
}

QString GtinDoItem(const QString& codigoFornecedor, bool numeroSerie, bool enviaCodigoFornecedor) {
    const QString c = codigoFornecedor;
    const bool gtin = !c.isEmpty() && !numeroSerie && enviaCodigoFornecedor && SoNumeros(c) == c && c.size() >= 8;
    return gtin ? c : QStringLiteral("SEM GTIN");
}

QString CfopDoItem(const QString& natureza, const QString& cfopMovimento) {
    const QString origem = natureza.trimmed().isEmpty() ? cfopMovimento : natureza;
    return QString::number(TextoParaInteiro(SoNumeros(origem).left(6)));
}

namespace {

// Capitals of the unaccented letters only, as the payment kinds are compared.
QString MaiusculasSemAcento(const QString& texto) {
    QString r = texto;
    for (QChar& c : r)
        if (c.unicode() < 128) c = c.toUpper();
    return r;
}

}  // namespace

QString TipoPagamentoNfe(const QString& nome, const QString& tipoPagamento, bool cartao, bool aPrazo) {
    if (nome.toLower().contains(u"dinheiro")) return QStringLiteral("01");
    if (cartao) return aPrazo ? QStringLiteral("03") : QStringLiteral("04");
    if (!tipoPagamento.trimmed().isEmpty()) {
        const QString palavra = MaiusculasSemAcento(tipoPagamento.trimmed());
        static const QList<QPair<QString, QString>> tabela = {
            {QStringLiteral("CHEQUE"), QStringLiteral("02")},
            {QStringLiteral("VALE ALIMENTAÇÃO"), QStringLiteral("10")},
            {QStringLiteral("VALE REFEIÇÃO"), QStringLiteral("11")},
            {QStringLiteral("VALE PRESENTE"), QStringLiteral("12")},
            {QStringLiteral("VALE COMBUSTÍVEL"), QStringLiteral("13")},
            {QStringLiteral("CRÉDITO LOJA"), QStringLiteral("05")},
            {QStringLiteral("DUPLICATA MERCANTIL"), QStringLiteral("14")},
            {QStringLiteral("SEM PAGAMENTO"), QStringLiteral("90")},
        };
        for (const auto& [p, codigo] : tabela)
            if (palavra == p) return codigo;
        return QStringLiteral("99");
    }
    return TipoPagamentoPorNome(nome);
}

QString NumeroDuplicata(const QString& documento) {
    const qsizetype f = documento.indexOf(u"-F");
    const QString parte = f >= 0 ? documento.mid(f + 2, 2) : documento.mid(1, 2);
    return parte.toUpper().trimmed().rightJustified(3, u'0');
}

void AjustaIcmsCalculado(nfe::Icms& c, const LinhaImpostoNfce& l, const IcmsCalculadoLinha& calc, bool simples,
                         bool csosn202, bool destacarIcmsNormal) {
    const Decimal10 zero;
    if (simples) {
        // The ST rate stays the line's ST rate: the tag of the rate is the
        // rate the ST value was computed with, never the own ICMS rate.
        if (l.icmsSubstituicao > zero) c.pICMSST = l.icmsSubstituicao;
        if (l.reducaoIcmsSt > zero) c.pRedBCST = l.reducaoIcmsSt;
        if (l.icms > zero) c.pICMS = l.icms;
        if (l.mva > zero) c.pMVAST = l.mva;
        c.vBCST = calc.baseSt > Dinheiro() ? calc.baseSt : Dinheiro();
        c.vICMSST = calc.valorSt > Dinheiro() ? calc.valorSt : Dinheiro();
        if (destacarIcmsNormal) {
            c.vBC = c.vICMS = Dinheiro();
            c.pICMS = zero;
        }
    }
    if (l.valorBCIcms) c.vBC = *l.valorBCIcms;
    if (l.valorIcms) c.vICMS = *l.valorIcms;
    if (l.valorBCIcmsST) c.vBCST = *l.valorBCIcmsST;
    if (l.valorIcmsST) c.vICMSST = *l.valorIcmsST;
    if (csosn202) {
        c.vBC = calc.base;
        c.vICMS = calc.valor;
        c.vBCST = calc.baseSt.arredondado(2);
        c.vICMSST = calc.valorSt.arredondado(2);
    }
    c.vBCSTRet = c.vBCST;
    const Dinheiro retido = (c.vICMSST - c.vICMS).arredondado(2);
    c.vICMSSTRet = retido < Dinheiro() ? -retido : retido;
}

bool SerieScanValida(qint64 serie) { return serie >= 900 && serie <= 999; }

bool TributosMisturados(const QList<bool>& manuais) {
    for (qsizetype i = 1; i < manuais.size(); ++i)
        if (manuais[i] != manuais[0]) return true;
    return false;
}

bool NotaJaEmitida(const RegistroDanfe& r) {
    if (!r.existe()) return false;
    const QString status = r.autorizacao.toLower();
    // A blank status is in no list: a record with its key and no status is issued.
    const bool pendente = !status.isEmpty() && QStringLiteral("pendente autorização,dpec").contains(status);
    return !pendente && !r.danfe.trimmed().isEmpty();
}

QString ConsultarDanfeMovimento(const QString& empresa, const QString& numero) {
    Consulta q(&emissao::Rede());
    AbreSql(q, emissao::Rede(), QStringLiteral("select danfe,autorizacao from danfe where tiponfcnfe='NFE' and empresa=") +
                                    Aspas(empresa) + QStringLiteral(" and numero=") + Aspas(numero) +
                                    // the movement's own note: a complementary one's record comes after it
                                    QStringLiteral(" order by recno limit 1"));
    if (!q.ativo() || q.vazio()) return QString();
    const QString danfe = campos::T(q, u"danfe");
    if (danfe.trimmed().isEmpty()) return QString();
    return danfe + u'(' + campos::T(q, u"autorizacao").toUpper() + u')';
}

void ExtractBetweenTags(const QString& texto, const QString& abre, QString& resultado, const QString& fecha) {
    const qsizetype p1 = texto.indexOf(abre, 0, Qt::CaseInsensitive);
    const qsizetype p2 = texto.indexOf(fecha, 0, Qt::CaseInsensitive);
    if (p1 < 0 || p2 < 0 || p1 >= p2) return;
    resultado = texto.mid(p1 + abre.size(), p2 - p1 - fecha.size() + 1);
}

qint64 ExecutaPrograma(const QString& programa, const QString& argumentos, bool esperar, bool mostrar) {
    (void)mostrar;
    const QStringList partes = QProcess::splitCommand(programa + u' ' + argumentos);
    if (partes.isEmpty()) return 0;
    OpcoesProcesso opcoes;
    opcoes.esperar = esperar;
    opcoes.tempoLimiteMs = -1;
    const ResultadoProcesso r = ExecutaProcesso(partes.first(), partes.mid(1), opcoes);
    if (!r.iniciou) {
        RegistraLog(QStringLiteral("NFE"), QStringLiteral("Programa não iniciado: ") + programa + u' ' + argumentos + u' ' +
                                               r.mensagemErro);
        return 0;
    }
    return r.pid;
}

namespace {

using namespace emissao;
using campos::N;
using campos::T;

// What one issue keeps between its steps (the routine's run state).
struct Emissao55 {
    QString placa;                     // the order number of every item (CknumPedido)
    QList<LinhaIbpt> ibpt;
    bool temIbpt = false;
    TributosAproximados tributos;
    bool scan = false;                 // the SCAN service answered 107
    QStringList recnos, sittribs;
    QString pendenteChave;             // the key of a pending record of this number
    // the running sums of the line pass (the ICMS totals are the items' own, FechaTotais)
    Dinheiro produtos, descontos, ii, pis, cofins, despesas;
    bool itemSemTributo = false;
    bool ultimaLinhaImportacaoAlternativa = false;
    Dinheiro freteCabecalho;
};

QString Nick() { return UsuarioLogado; }

QString NomeForma(const TelaNfce& t) { return NomeFormaEmissao(t.formaEmissao); }

// The emission form a key was issued in (its tpEmis, 35th digit); -1 for a
// text that is no key.
int FormaDaChave(const QString& chave) {
    const QString digitos = SoNumeros(chave.left(44));
    return digitos.size() == 44 ? digitos.mid(34, 1).toInt() - 1 : -1;
}

// ---- the authority out of reach ---------------------------------------------------------------

// The contingency modes this state's NF-e may take instead of the note's
// own: its virtual contingency service first (the note is authorised at
// once), then FS-DA (EPEC is not issued by this system).
QList<int> ContingenciasOferecidas(const ConexaoNfce& con, const TelaNfce& tela) {
    QList<int> formas;
    for (int f : FormasOferecidas(TelaFiscal::Nfe, tela.emitUF.trimmed().isEmpty() ? con.config.uf : tela.emitUF))
        if (f != 0 && f != tela.formaEmissao) FormaSvc(f) ? formas.prepend(f) : formas.append(f);
    return formas;
}

// The contingency chosen, `formaPropria` for the note sent in its own mode
// all the same, or -1 for no note now.
int PerguntaContingencia(const QString& pergunta, const QList<int>& formas, int formaPropria, QString& motivo) {
    if (ServicosNfce.escolheContingencia) return ServicosNfce.escolheContingencia(pergunta, formas, formaPropria, motivo);
    for (int f : formas)
        if (Sim(pergunta + QStringLiteral(" Emitir na [") + NomeFormaEmissao(f) + QStringLiteral("]?"),
                QStringLiteral("Responda-me")))
            return f;
    if (Sim(UsuarioLogado + QStringLiteral(", deseja enviar esta NF-e assim mesmo na forma [") + NomeFormaEmissao(formaPropria) +
                QStringLiteral("]? Se a SEFAZ não a receber, ela fica pendente de autorização e é consultada depois."),
            QStringLiteral("Responda-me")))
        return formaPropria;
    return -1;
}

// The mode, its reason and its start become the NF-e's settings (never the
// NFC-e's): this note and the next ones go out so until the person leaves it.
void MudaFormaEmissao(TelaNfce& tela, ConexaoNfce& con, int forma, const QString& motivo) {
    tela.formaEmissao = forma;
    if (forma != 0) {
        tela.motivoContingencia = motivo;
        tela.dataHoraContingencia = LeDataHora(DataHoraServidorTexto()).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        con.config.contingenciaMotivo = tela.motivoContingencia;
        con.config.contingenciaDataHora = LeDataHora(tela.dataHoraContingencia);
    }
    con.config.formaEmissao = forma;
    // This note goes in the mode chosen; one not kept is asked about again next time.
    if (!GravarConfiguracao(TelaFiscal::Nfe, tela.empresa, con.config))
        RegistraLog(QStringLiteral("NFE"), QStringLiteral("Forma de emissão ") + NomeFormaEmissao(forma) +
                                               QStringLiteral(" não gravada na configuração: ") + ArquivoConfiguracaoFiscal());
    con.cliente->setContingencia(FormaSvc(forma));
}

// The service of the note's mode did not answer in operation: the person
// chooses the contingency the state allows, with the reason and the moment,
// or issues nothing now.  A contingency chosen whose own service does not
// answer either is told and taken off the choice.  Back in operation, the
// state's authority lets a note of a contingency mode go normal again.
void ConfereServicoDaForma(TelaNfce& tela, ConexaoNfce& con, const RetornoNfe& status) {
    const bool emOperacao = status.comunicou && status.cStat == 107;
    if (tela.formaEmissao == 0 || (FormaSvc(tela.formaEmissao) && !emOperacao)) {
        if (emOperacao) return;
        QString motivo = status.comunicou
                             ? QStringLiteral("SEFAZ autorizadora fora de operação: ") + QString::number(status.cStat) +
                                   QStringLiteral(" - ") + status.xMotivo
                             : QStringLiteral("Sem comunicação com a SEFAZ autorizadora");
        motivo = motivo.left(256);
        QList<int> formas = ContingenciasOferecidas(con, tela);
        const QString porque = status.comunicou ? QString::number(status.cStat) + QStringLiteral(" - ") + status.xMotivo
                                                : status.erro;
        QString pergunta = UsuarioLogado + QStringLiteral(", a SEFAZ autorizadora da forma de emissão [") + NomeForma(tela) +
                           QStringLiteral("] não respondeu (") + porque.trimmed() +
                           QStringLiteral("), deseja emitir esta NF-e em contingência?");
        // A status query that failed is told, never the end of the issue by
        // itself: the note may still go out in its own mode.
        const int propria = tela.formaEmissao;
        while (!formas.isEmpty()) {
            const int escolhida = PerguntaContingencia(pergunta, formas, propria, motivo);
            if (escolhida == propria) {
                RegistraLog(QStringLiteral("NFE"), QStringLiteral("Status da SEFAZ sem resposta (") + porque.trimmed() +
                                                       QStringLiteral("): movimento ") + tela.numeroDocumento +
                                                       QStringLiteral(" enviado na forma ") + NomeForma(tela) +
                                                       QStringLiteral(" por ") + UsuarioLogado);
                return;
            }
            if (escolhida < 0 || !formas.contains(escolhida)) throw FimAcao{};
            if (!FormaSvc(escolhida)) {
                MudaFormaEmissao(tela, con, escolhida, motivo);
                return;
            }
            // The contingency service must answer itself, or the note would
            // wait there as pending under a key of its own.
            const bool svc = con.cliente->contingencia();
            con.cliente->setContingencia(true);
            const RetornoNfe doSvc = con.cliente->status();
            con.cliente->setContingencia(svc);
            if (doSvc.comunicou && doSvc.cStat == 107) {
                MudaFormaEmissao(tela, con, escolhida, motivo);
                return;
            }
            formas.removeAll(escolhida);
            pergunta = UsuarioLogado + QStringLiteral(", a [") + NomeFormaEmissao(escolhida) +
                       QStringLiteral("] também não respondeu (") +
                       (doSvc.comunicou ? QString::number(doSvc.cStat) + QStringLiteral(" - ") + doSvc.xMotivo : doSvc.erro).trimmed() +
                       QStringLiteral("), deseja emitir esta NF-e em outra contingência?");
        }
        Recusa(UsuarioLogado + QStringLiteral(", nenhuma contingência que o estado permite respondeu: a NF-e não foi emitida. "
                                              "Tente de novo quando a SEFAZ responder. Operação abortada!"));
    }
    if (!FormaSvc(tela.formaEmissao) && tela.formaEmissao != 4 && tela.formaEmissao != 2) return;
    // In a contingency mode: the state's own authority is asked; answering
    // in operation, the person may leave the contingency.
    RetornoNfe normal = status;
    if (con.cliente->contingencia()) {
        con.cliente->setContingencia(false);
        normal = con.cliente->status();
        con.cliente->setContingencia(true);
    }
    if (normal.comunicou && normal.cStat == 107 &&
        Sim(UsuarioLogado + QStringLiteral(", a SEFAZ autorizadora voltou a responder, deseja sair da contingência [") +
                NomeForma(tela) + QStringLiteral("] e emitir esta NF-e na forma Normal?"),
            QStringLiteral("Responda-me")))
        MudaFormaEmissao(tela, con, 0, QString());
}

// ---- one number, one record ------------------------------------------------------------------

// A try of this number in another mode left its record pending: the note in
// the new mode carries another key, and takes the record's place only once
// the authority the first try went to says it does not hold it.  Until then
// the number is not issued again: two notes would carry it.  True when the
// record is free to be replaced; false when the consultation found the
// first try decided (recorded by the consultation).
bool TentativaAnteriorLivre(TelaNfce& tela, ConexaoNfce& con, const QString& chave, int formaAnterior) {
    const bool svc = con.cliente->contingencia();
    con.cliente->setContingencia(FormaSvc(formaAnterior));
    const RetornoNfe c = con.cliente->consulta(chave);
    con.cliente->setContingencia(svc);
    tela.resposta = c.comunicou ? c.xmlResposta : c.erro.toUtf8();
    MostraResposta(tela);
    // 217: the note is not in the authority's base.
    if (c.comunicou && c.cStat == 217) {
        RegistraLog(QStringLiteral("NFE"), QStringLiteral("Nota ") + tela.numeroNF + QStringLiteral(" do movimento ") +
                                               tela.numeroDocumento + QStringLiteral(": tentativa em ") +
                                               NomeFormaEmissao(formaAnterior) + QStringLiteral(" (chave ") + chave +
                                               QStringLiteral(") não consta na SEFAZ, substituída pela emissão em ") +
                                               NomeForma(tela));
        return true;
    }
    if (c.comunicou && c.cStatProtocolo != 0) return false;
    const QString porque = (c.comunicou ? QString::number(c.cStat) + QStringLiteral(" - ") + c.xMotivo : c.erro).trimmed();
    Recusa(UsuarioLogado + QStringLiteral(", a nota número ") + tela.numeroNF + QStringLiteral(" já foi enviada em [") +
           NomeFormaEmissao(formaAnterior) + QStringLiteral("] com a chave ") + chave +
           QStringLiteral(" e está pendente de autorização. Para emiti-la em [") + NomeForma(tela) +
           QStringLiteral("] a SEFAZ precisa confirmar que não recebeu aquela tentativa, e a consulta da chave não "
                          "respondeu (") +
           porque + QStringLiteral("). Consulte a nota quando a SEFAZ responder. Operação abortada!"));
}

// ---- checks made before anything is numbered ------------------------------------------------------

// The emission forms: SCAN needs its series and its service; the forms this
// routine cannot generate are refused here, before a number is taken.
void VerificaFormaEmissao(TelaNfce& tela, ConexaoNfce& con, Emissao55& e) {
    const int forma = tela.formaEmissao;
    if (forma == 8)
        Recusa(QStringLiteral("Modo NFC-e offline existe apenas para NFC-e!"), QStringLiteral("NFC-e"));
    if (forma == 2) {
        const qint64 serie = TextoParaInteiro(ValorSql(QStringLiteral("select serie from ") + Cabecalho(tela) +
                                                       QStringLiteral(" where numero=") + Aspas(tela.numeroDocumento) +
                                                       QStringLiteral(" and empresa=") + Aspas(tela.empresa)));
        if (!SerieScanValida(serie))
            Recusa(QStringLiteral("A serie da Nfe para modo Scan deve ser preenchida com valor entre 900 e 999!"),
                   QStringLiteral("Modo SCAN"));
        const RetornoNfe r = con.cliente->status();
        tela.resposta = r.xmlResposta;
        MostraResposta(tela);
        if (!r.comunicou) Recusa(r.erro, QStringLiteral("Modo SCAN"));
        if (r.cStat == 113 || r.cStat == 114) Recusa(r.xMotivo, QStringLiteral("Modo SCAN"));
        e.scan = r.cStat == 107;
    }
    const bool gera = forma == 0 || forma == 4 || FormaSvc(forma) || (forma == 2 && e.scan);
    // The state's contingency service, never the normal one that is down,
    // and only the one that serves the state.
    const QString svc = RecusaContingenciaSvc(forma, tela.emitUF.trimmed().isEmpty() ? con.config.uf : tela.emitUF);
    if (!svc.isEmpty()) Recusa(Nick() + svc, QStringLiteral("Atenção"));
    if (!gera)
        Recusa(Nick() + QStringLiteral(", a forma de emissão [") + NomeForma(tela) +
                   QStringLiteral("] não gera a nota por este sistema; use Normal, Contingência SCAN (com o serviço ativo), "
                                  "Contingência FS-DA ou a Contingência SVC do seu estado. Operação abortada!"),
               QStringLiteral("Atenção"));
    if (forma != 0) {
        if (tela.motivoContingencia.trimmed().isEmpty())
            Recusa(Nick() + QStringLiteral(", para contingência é necessário preencher o motivo, data e hora que entrou em "
                                           "contingência. Operação abortada!"));
        const QDateTime d = QDateTime::fromString(tela.dataHoraContingencia.trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (!d.isValid())
            Recusa(Nick() + QStringLiteral(", a data e hora da contingência [") + tela.dataHoraContingencia +
                   QStringLiteral("] não é válida (dd/mm/aaaa hh:mm:ss). Operação abortada!"));
    }
}

// ---- groups ----------------------------------------------------------------------------------------

void Transporte(const TelaNfce& tela, nfe::Documento& d) {
    d.transp.modFrete = ModalidadeFrete(tela.tipoFrete);
    Consulta dn(&FormProceda->ZelvarLocal);
    AbreSql(dn, FormProceda->ZelvarLocal, QStringLiteral("select * from ") + TabelaDadosNf);
    const QString nome = dn.ativo() && !dn.vazio() ? T(dn, u"transnome").trimmed() : QString();
    if (nome.isEmpty()) return;
    Consulta t(&Rede());
    AbreSql(t, Rede(), QStringLiteral("select * from transpor"));
    if (!t.ativo()) return;
    for (t.primeiro(); !t.eof(); t.proximo()) {
        if (T(t, u"nome").compare(nome, Qt::CaseInsensitive) != 0) continue;
        const QString doc = SoNumeros(T(t, u"cnpj").trimmed());
        if (doc.size() == 11) d.transp.CPF = doc; else d.transp.CNPJ = doc;
        d.transp.xNome = nome;
        d.transp.xEnder = T(t, u"endereco");
        d.transp.xMun = T(t, u"municipio");
        d.transp.UF = T(t, u"uf2").trimmed().toUpper();
        d.transp.IE = DigitosOuIsento(T(t, u"inscricaoestadual"));
        d.transp.placa = Maiusculo(T(t, u"placa")).remove(u'-').remove(u' ');
        d.transp.placaUF = T(t, u"uf").trimmed().toUpper();
        d.transp.RNTC = T(t, u"rntc");
        return;
    }
}

void Identificacao(TelaNfce& tela, Emissao55& e, nfe::Documento& d, const ConexaoNfce& con) {
    nfe::Identificacao& ide = d.ide;
    ide.natOp = ValorSql(QStringLiteral("select descricao from natureza where codigo=") + Aspas(tela.cfop));
    ide.mod = 55;
    ide.nNF = TextoParaInteiro(tela.numeroNF);
    // A note left pending goes out again under the same key.
    ide.cNF = CodigoNumericoDaNota(tela, ide.nNF, e.pendenteChave);
    ide.verProc = QStringLiteral("Zelvar ") + VersaoPrograma;
    ide.serie = SerieMovimento(tela);
    ide.dhEmi = LeDataHora(tela.dataEmissao.trimmed().isEmpty() ? DataHoraServidorTexto() : tela.dataEmissao);
    if (!tela.dataSaida.trimmed().isEmpty())
        ide.dhSaiEnt = LeDataHora(tela.dataSaida.trimmed() + u' ' + tela.horaSaida.trimmed());
    ide.cUF = int(TextoParaInteiro(tela.emitCodCidade.trimmed().left(2)));
    ide.cMunFG = SoNumeros(tela.emitCodCidade);
    ide.idDest = DestinoOperacao(tela.destIdDest, tela.clienteUf, tela.emitUF);
    ide.tpImp = con.config.danfe == 1 ? 2 : 1;
    ide.tpEmis = tela.formaEmissao + 1;
    ide.tpAmb = con.config.tpAmb();
    if (tela.formaEmissao != 0) {
        ide.dhCont = LeDataHora(tela.dataHoraContingencia);
        ide.xJust = tela.motivoContingencia;
    }
    ide.finNFe = tela.nota == NotaNfce::Complementar ? 2 : (tela.devolucao ? 4 : 1);
}

void Emitente(const TelaNfce& tela, nfe::Documento& d) {
    nfe::Emitente& em = d.emitente;
    em.CNPJ = SoNumeros(tela.emitCNPJ).trimmed();
    em.IE = DigitosOuIsento(tela.emitIE);
    // The substitute's registration is digits only in the layout (no "ISENTO").
    if (!SoNumeros(tela.emitIEST).trimmed().isEmpty()) em.IEST = SoNumeros(tela.emitIEST).trimmed();
    em.xNome = tela.emitRazao;
    em.xFant = tela.emitFantasia;
    em.CRT = CrtLayout(RegimeDoCrt(tela.crt));
    em.endereco = nfe::Endereco{tela.emitLogradouro, tela.emitNumero, tela.emitComplemento, tela.emitBairro,
                                SoNumeros(tela.emitCodCidade), tela.emitCidade, tela.emitUF.trimmed().toUpper(),
                                QString::number(TextoParaInteiro(SoNumeros(tela.emitCEP))).rightJustified(8, u'0'),
                                QStringLiteral("1058"), QStringLiteral("BRASIL"), SoNumeros(tela.emitFone)};
}

void Destinatario(const TelaNfce& tela, nfe::Documento& d) {
    nfe::Destinatario de;
    const QString cnpj = SoNumeros(tela.clienteCnpj).trimmed();
    const bool exterior = tela.clienteUf.trimmed().toUpper() == u"EX";
    if (!cnpj.isEmpty()) {
        de.CNPJ = cnpj;
        const InscricaoDestino i = InscricaoDestinatario(tela.clienteInscricao, exterior);
        de.indIEDest = i.indIEDest;
        de.IE = i.IE;
        if (exterior) {
            const bool fornecedor = QStringLiteral("FR,DF,CP,EI,CC").split(u',').contains(Tipo2(tela));
            de.idEstrangeiro = ValorSql(QStringLiteral("select identificaestrangeiro from ") +
                                        (fornecedor ? QStringLiteral("fornec") : QStringLiteral("cliente")) +
                                        QStringLiteral(" where fantasia=") + Aspas(tela.clienteFantasia));
        }
    } else {
        de.CPF = SoNumeros(tela.clienteCpf).trimmed();
        const InscricaoDestino i = InscricaoDestinatario(tela.clienteInscricao, false);
        de.indIEDest = i.indIEDest;
        de.IE = i.IE;
    }
    // The layout wants one of the three identifications: a foreigner without
    // a document goes with an empty idEstrangeiro.
    de.xNome = tela.clienteRazaoSocial;
    de.email = tela.clienteEmail.trimmed();
    const PaisDestino pais = PaisDoDestinatario(
        tela.clientePais, ValorSql(QStringLiteral("select codigo from pais where pais=") + Aspas(tela.clientePais)));
    de.endereco = nfe::Endereco{tela.clienteEndereco, tela.clienteNumero, QString(), tela.clienteBairro,
                                SoNumeros(tela.clienteCodigoCidade), tela.clienteCidade, tela.clienteUf.trimmed().toUpper(),
                                SoNumeros(tela.clienteCep).isEmpty()
                                    ? QString()
                                    : QString::number(TextoParaInteiro(SoNumeros(tela.clienteCep))).rightJustified(8, u'0'),
                                QString::number(pais.cPais), pais.xPais, SoNumeros(tela.clienteTelefone)};
    d.dest = de;
}

void Exportacao(const TelaNfce& tela, nfe::Documento& d) {
    if (!tela.cfop.trimmed().startsWith(u'7')) return;
    nfe::Exportacao x;
    x.UFSaidaPais = tela.exportarUFSaida.trimmed().toUpper();
    x.xLocExporta = tela.exportarLocalSaida;
    x.xLocDespacho = tela.exportarLocalEmbarque;
    d.exporta = x;
}

// ---- items --------------------------------------------------------------------------------------------

void Itens(TelaNfce& tela, bool previa, Emissao55& e, nfe::Documento& d) {
    const Dinheiro descontoTotal = DescontoTotalMovimento(tela);
    const qint64 linhas = QuantasLinhas(tela);
    const Dinheiro freteDigitado =
        !tela.freteSomenteLeitura && DeTexto(tela.freteValor) > Dinheiro() ? DeTexto(tela.freteValor) : Dinheiro();
    qint64 linhaFrete = 0;
    e.freteCabecalho = FreteCabecalho(tela);
    // The header's freight (the note carries it under the company's option),
    // its discount and its surcharge: each line's part goes into its base
    // and on its item.
    const QHash<QString, PartesDaLinha> partes =
        PartesDoCabecalho(tela, ConfigAtiva(QStringLiteral("nfebasecalculocomfrete"), tela.empresa) ? e.freteCabecalho : Dinheiro(),
                          descontoTotal, DeTexto(tela.acrescimoTotal));
    Consulta l(&Rede());
    if (!AbreLinhas(tela, l)) return;

    const ContextoImpostoNfce k = ContextoImpostos(tela, e.freteCabecalho);
    const bool importacaoDeclarada = (Tipo2(tela) == u"CP" || Tipo2(tela) == u"CC" || Tipo2(tela) == u"EI") && k.estrangeiro;
    int adicoes = 0;
    // The company register's "Usar cálculo do ICMS personalizado por CFOP"
    // is the switch: no screen edits a network row of that name.
    const bool formula = ConfigAtiva(QStringLiteral("usarformulapersonalizadaicm"), tela.empresa);
    const bool cfopObrigatorio = ConfigAtiva(QStringLiteral("cfopobrigatorionositens"));
    const bool exibeSeriais = ConfigAtiva(QStringLiteral("nfeexibirseriaisitens"));
    const bool normal = tela.nota == NotaNfce::Normal && !tela.devolucao;
    const bool estimaTributos = (Tipo2(tela) == u"VN" && !ConfigGlobal.nfenaotottribvenda) ||
                                (Tipo2(tela) == u"DF" && !ConfigGlobal.nfenaotottribdevolucaofornec);
    // The destination's share goes to an interstate final consumer who pays
    // no ICMS only (on any other note the authority refuses it, 695), and
    // from an issuer that owes it: a Simples Nacional line's rate is its
    // credit, and a share it still holds was never owed.
    const bool difal = GrupoUfDestino(d);
    const bool empresaSimples = ConfigAtiva(QStringLiteral("empresasimplesnacional"), tela.empresa);
    const QString det = Detalhe(tela);
    Consulta impostoFormula(&Rede());
    if (formula) AbreSql(impostoFormula, Rede(), QStringLiteral("select * from impostoformula where recno='1'"));
    // The answer given before the number holds for the whole run; a preview
    // asks its own.
    bool cfopMovimentoAceito = tela.cfopDoMovimentoNosItens;

    for (l.primeiro(); !l.eof(); l.proximo()) {
        const QString codigo = T(l, u"codigo"), descricao = T(l, u"descricao");
        nfe::Item it;
        if (descontoTotal > Dinheiro() && N(l, u"vldesconto") > 0)
            Recusa(Nick() + QStringLiteral(", quando houver desconto ele deve ser informado no item ou no total da nota nao "
                                           "pode ser lançado nas 2 situações. Operação abortada!"));
        const QString natureza = T(l, u"natureza");
        it.CFOP = CfopDoItem(natureza, tela.cfop);
        if (!T(l, u"xped").trimmed().isEmpty()) {
            it.xPed = T(l, u"xped").trimmed();
            it.nItemPed = T(l, u"nitemped").trimmed();
        }
        if (natureza.trimmed().isEmpty()) {
            if (cfopObrigatorio)
                Recusa(Nick() + QStringLiteral(", informe CFOP do item \"") + descricao +
                       QStringLiteral("\" ou configure a opção \"Obrigatório preenchimento do CFOP dos itens nas "
                                      "movimentações pertinentes\". Operação abortada!"));
            if (!cfopMovimentoAceito) {
                if (!Sim(Nick() + QStringLiteral(", foi encontrado um item sem CFOP preenchido! Deseja usar o CFOP do movimento "
                                                 "para todos os itens que não estão com CFOP preenchido ?"),
                         QStringLiteral("Responda-me")))
                    Recusa(Nick() + QStringLiteral(", informe CFOP do item \"") + descricao +
                           QStringLiteral("\". Operação abortada!"));
                cfopMovimentoAceito = true;
            }
            // An answer of the checks before the number is logged with the number.
            if (!previa && !tela.cfopDoMovimentoNosItens)
                RegistraLog(QStringLiteral("NFE"), QStringLiteral("Gerando nota usando CFOP do moviento nos itens pelo usuário ") +
                                                       Nick() + QStringLiteral(" para ") + T(l, u"numero") +
                                                       QStringLiteral(" Número da nota fiscal ") + tela.numeroNF);
        }
        if (CfopCombustivel(int(TextoParaInteiro(it.CFOP))))
            it.combustivel = CombustivelDoItem(tela, codigo, d.ide.idDest == 1 ? tela.emitUF : tela.clienteUf);
        it.cProd = codigo;
        it.cEAN = it.cEANTrib = GtinDaLinha(tela, T(l, u"codigofornecedor"), codigo);
        // description and additional text
        const QString detalhada = T(l, u"detalhada");
        const QString seriais = exibeSeriais ? SeriaisDoItem(tela, codigo) : QString();
        if (!seriais.isEmpty()) {
            it.xProd = descricao;
            it.infAdProd = detalhada + QStringLiteral("\r\n") + seriais;
        } else if (normal && !tela.descricaoResumida) {
            it.xProd = detalhada.left(120);
        } else if (exibeSeriais && descricao == detalhada) {
            it.xProd = detalhada.left(120);
        } else {
            it.xProd = descricao;
            it.infAdProd = detalhada;
        }
        it.xProd = ComLote(tela, it.xProd, codigo, T(l, u"lote"));
        if (tela.numeroPedido) it.xPed = e.placa;
        const Decimal10 qtde = R(l, u"qtde");
        const PartesDaLinha parte = partes.value(T(l, u"recno"));
        if (N(l, u"vldesconto") > 0) {
            it.vDesc = D(l, u"vldesconto").multiplicado(qtde, 2);
            e.descontos += it.vDesc;
        } else {
            it.vDesc = parte.desconto;
        }
        it.vOutro = parte.acrescimo;
        const PrecoItem preco = PrecoDoItem(D(l, u"PrecoVenda"), R(l, u"acrescimo"), qtde, ConfigGlobal.metodoaproximacao);
        it.qCom = it.qTrib = qtde;
        it.uCom = it.uTrib = T(l, u"unidade");
        it.vUnCom = it.vUnTrib = preco.vUnCom;
        it.vProd = preco.vProd;
        e.produtos += it.vProd;
        it.indTot = 1;
        it.vFrete = (tela.freteSomenteLeitura ? D(l, u"valorfrete") : RateioDoItem(freteDigitado, linhas, linhaFrete++)) +
                    parte.frete;
        // product data and the approximate taxes
        Consulta p(&Rede());
        AbreSql(p, Rede(), QStringLiteral("select recno,ncm,CodigoFabricanteImportacao,CEST,tipoproduto from estoque where codigo=") +
                               Aspas(codigo) + QStringLiteral(" and empresa=") + Aspas(tela.empresa));
        const bool temProduto = p.ativo() && !p.vazio();
        if (temProduto) {
            const QString tipoProduto = T(p, u"tipoproduto");
            const bool servico = tipoProduto == u"Serviço" || tipoProduto == u"Locação";
            it.NCM = SoNumeros(T(p, u"ncm")).trimmed();
            if (!SoNumeros(T(p, u"CEST")).isEmpty()) it.CEST = SoNumeros(T(p, u"CEST"));
            if (e.temIbpt) {
                if (const auto tributo = EstimaTributosItem(e.ibpt, it.NCM, servico, D(l, u"total"), e.tributos)) {
                    if (estimaTributos) {
                        it.vTotTrib = *tributo;
                        it.informaTotTrib = true;
                    }
                } else {
                    AceitaSemTributos(tela, servico, descricao);
                }
            }
            ConfereTamanhoNcm(tela, codigo, it.NCM, servico);
        }
        if (it.vTotTrib == Dinheiro()) e.itemSemTributo = true;
        if (importacaoDeclarada)
            it.declaracoes = {DeclaracaoDoItem(tela, temProduto ? T(p, u"CodigoFabricanteImportacao") : QString(),
                                               D(l, u"vldesconto"), adicoes)};

        // ICMS, IPI, import, PIS and COFINS
        const QString sittrib = T(l, u"sittrib");
        ConfereCodigoTributario(tela, l, d.ide.tpNF, natureza.trimmed().isEmpty() ? tela.cfop : natureza);
        if (difal && D(l, u"vbcufdest") > Dinheiro()) {
            nfe::IcmsUfDestino u;
            u.vBCUFDest = D(l, u"vbcufdest");
            u.pFCPUFDest = R(l, u"pfcpufdest");
            u.pICMSUFDest = R(l, u"picmsufdest");
            u.pICMSInter = R(l, u"picmsinter");
            u.pICMSInterPart = R(l, u"picmsinterPart");
            u.vFCPUFDest = D(l, u"vfcpufdest");
            u.vICMSUFDest = D(l, u"vicmsufdest");
            u.vICMSUFRemet = D(l, u"vicmsufremet");
            if (u.vFCPUFDest > Dinheiro())
                u.vBCFCPUFDest = D(l, u"ValorBCIcms") > Dinheiro() ? D(l, u"ValorBCIcms") : D(l, u"total");
            it.icmsUfDestino = u;
        }
        LinhaImpostoNfce li = LinhaImposto(l, formula ? &impostoFormula : nullptr, Detalhe(tela));
        li.freteCabecalho = parte.frete;
        li.descontoCabecalho = parte.desconto;
        li.acrescimoCabecalho = parte.acrescimo;
        const ImpostoItemNfce imp = CalculaImpostoItemNfce(li, k);
        if (!imp.recusa.isEmpty()) Recusa(Nick() + imp.recusa);
        it.icms = imp.icms;
        const QString csosn = sittrib.trimmed().size() == 4 ? sittrib.trimmed().mid(1) : QString();
        // A Simples Nacional line takes its ST from the movement's item
        // calculation run for it alone, as does a CSOSN 202 line its ICMS.
        const bool linhaSimples = !csosn.isEmpty() && !formula;
        const bool linha202 = empresaSimples && csosn.contains(u"202");
        if (linhaSimples || linha202) {
            if (!CalcularIcmsItens(det, tela.clienteFantasia, tela.empresa, tela.numeroDocumento, tela.acrescimoTotal,
                                   tela.valorImportacao, T(l, u"recno")))
                Recusa(TextoImpostosNaoCalculados(tela.numeroDocumento));
            const IcmsCalculadoLinha calculado{Dinheiro::deDouble(TotalBaseIcms), Dinheiro::deDouble(TotalIcms),
                                               Dinheiro::deDouble(TotalBaseIcmsSt), Dinheiro::deDouble(TotalIcmsSt)};
            AjustaIcmsCalculado(it.icms, li, calculado, linhaSimples, linha202, k.destacarIcmsNormal);
        }
        it.ipi = GrupoIpi(imp, li);
        if (imp.temImportacao) it.ii = nfe::ImpostoImportacao{imp.vBCImportacao, imp.vDespAdu, imp.vII, Dinheiro()};
        if (imp.importacaoAlternativa) e.despesas += imp.despesaAduaneira;
        e.ultimaLinhaImportacaoAlternativa = imp.importacaoAlternativa;
        it.pis = imp.pis;
        it.cofins = imp.cofins;
        const auto st = [&](const QString& tipo, Dinheiro vbc, Decimal10 aliquota, Decimal10 valiq, Dinheiro valor)
            -> std::optional<nfe::ContribuicaoSt> {
            const QString t = tipo.toUpper().trimmed();
            if (t != u"PERCENTUAL" && t != u"EM VALOR") return std::nullopt;
            nfe::ContribuicaoSt c;
            c.porQuantidade = t == u"EM VALOR";
            c.vBC = vbc;
            c.aliquota = aliquota;
            c.qBCProd = qtde;
            c.vAliqProd = valiq;
            c.valor = valor;
            return c;
        };
        if (!li.piscst.trimmed().isEmpty())
            it.pisSt = st(li.tipoCalculoPisSt, li.pisstvbc, li.pisstppis, li.pisstvaliqprod, li.pisstvpis);
        if (!li.cofcst.trimmed().isEmpty())
            it.cofinsSt = st(li.tipoCalculoCofinsSt, li.cofstvbc, li.cofstpcofins, li.cofstvaliqprod, li.cofstvcofins);
        e.pis += imp.pis.valor;
        e.cofins += imp.cofins.valor;
        e.ii += imp.vII;
        d.itens.append(it);
        e.recnos << T(l, u"recno");
        e.sittribs << sittrib;
    }
}

// ---- totals and additional information ------------------------------------------------------------

// The approximate taxes in the totals and in infCpl, as the kind of movement
// declares them.
void TributosAproximadosDaNota(const TelaNfce& tela, bool previa, const Emissao55& e, nfe::Documento& d) {
    const QString tipo = Tipo2(tela);
    const bool estimaTributos = (tipo == u"VN" && !ConfigGlobal.nfenaotottribvenda) ||
                                (tipo == u"DF" && !ConfigGlobal.nfenaotottribdevolucaofornec);
    if (e.tributos.total() > Dinheiro() && estimaTributos) {
        d.total.vTotTrib = e.tributos.total();
        d.total.informaTotTrib = true;
        d.infCpl = TextoTributosAproximados(e.tributos) + QStringLiteral("\r\n") + d.infCpl;
        if (e.itemSemTributo && !previa)
            RegistraLog(QStringLiteral("NFE"), QStringLiteral("Gerando nota com item sem NCM válido pelo usuário ") + Nick() +
                                                   QStringLiteral(" para ") + tela.numeroDocumento +
                                                   QStringLiteral(" Número da nota fiscal ") + tela.numeroNF);
    }
}

void Totais(TelaNfce& tela, bool previa, Emissao55& e, nfe::Documento& d) {
    // The item calculation writes the sale's own ICMS figures on its lines
    // and header; the note's ICMS totals are what its items carry (FechaTotais).
    if (!CalcularIcmsItens(Detalhe(tela), tela.clienteBase, tela.empresa, tela.numeroDocumento, tela.acrescimoTotal,
                           tela.valorImportacao))
        Recusa(TextoImpostosNaoCalculados(tela.numeroDocumento));
    nfe::Totais& t = d.total;
    const QString tipo = Tipo2(tela);
    const bool compra = tipo == u"CP" || tipo == u"CC" || tipo == u"DF";
    d.infCpl = ObservacaoNota(tela, d);
    const Dinheiro totalCabecalho = DeTexto(ValorSql(QStringLiteral("select total from ") + Cabecalho(tela) +
                                                     QStringLiteral(" where numero=") + Aspas(tela.numeroDocumento) +
                                                     QStringLiteral(" and empresa=") + Aspas(tela.empresa))
                                                .replace(u'.', u','));
    const Dinheiro descontoCabecalho = DeTexto(ValorSql(QStringLiteral("select descontototal from ") + Cabecalho(tela) +
                                                        QStringLiteral(" where numero=") + Aspas(tela.numeroDocumento) +
                                                        QStringLiteral(" and empresa=") + Aspas(tela.empresa))
                                                   .replace(u'.', u','));
    const Dinheiro acrescimo = DeTexto(tela.acrescimoTotal), importacao = DeTexto(tela.importacao),
                   frete = DeTexto(tela.freteValor);
    t.vProd = e.produtos;
    t.vIPI = Dinheiro::deDouble(TotalIpi);
    t.vDesc = descontoCabecalho > Dinheiro() ? descontoCabecalho : e.descontos;
    t.vFrete = frete;
    t.vPIS = e.pis;
    t.vCOFINS = e.cofins;
    t.vII = e.ii;
    t.vOutro = acrescimo + importacao + e.ii;
    // An import entry's total is the one its own rule gives (the authority
    // does not add it up); every other note's is the sum of its totals.
    if (compra && importacao > Dinheiro()) {
        t.vOutro = acrescimo + importacao + e.pis + e.cofins + e.ii;
        t.vNF = frete + t.vProd + t.vOutro + t.vIPI + nfe::SomaIcmsDosItens(d).vICMSST;
    } else if (compra) {
        t.vOutro = acrescimo;
    }
    if (e.ultimaLinhaImportacaoAlternativa) {
        t.vNF = totalCabecalho;
        if (e.freteCabecalho > Dinheiro()) t.vFrete = e.freteCabecalho;
        t.vOutro = acrescimo + importacao + e.pis + e.cofins + e.despesas + e.ii;
    }
    if (ConfigAtiva(QStringLiteral("nfebasecalculocomfrete"), tela.empresa)) t.vFrete += e.freteCabecalho;
    TributosAproximadosDaNota(tela, previa, e, d);
    d.infCpl = d.infCpl.trimmed();
    // The destination's share in the totals is the sum of the items' groups,
    // as the authority adds them up (a state without a fund still has a
    // share); the header's sums may be of another recipient's lines.
    for (const nfe::Item& it : d.itens) {
        if (!it.icmsUfDestino) continue;
        t.informaUfDestino = true;
        t.vFCPUFDest += it.icmsUfDestino->vFCPUFDest;
        t.vICMSUFDest += it.icmsUfDestino->vICMSUFDest;
        t.vICMSUFRemet += it.icmsUfDestino->vICMSUFRemet;
    }
}

// The unit value that makes `valor` of `quantidade` units, to the layout's
// ten decimals, rounded half up.
Decimal10 ValorUnitario(Dinheiro valor, Decimal10 quantidade) {
    if (quantidade.unidades() <= 0) return Decimal10();
    const __int128 n = __int128(valor.unidades()) * 10000000000000000LL, q = quantidade.unidades();
    const __int128 r = (2 * (n < 0 ? -n : n) + q) / (2 * q);
    return Decimal10::deUnidades(qint64(n < 0 ? -r : r));
}

// A complementary note declares what it adds to the note it completes and
// nothing else: the values typed for it (the goods' value, ICMS, ICMS-ST,
// IPI, freight) go on one item, the movement's first line's product with its
// quantity (the unit value what the goods' value makes of it), its other
// taxes and charges are none, and its totals are that item's.  A typed value
// the item's tax codes cannot carry is refused before a number is taken,
// naming the code: the note would go out without it.
void Complemento(const TelaNfce& tela, Emissao55& e, nfe::Documento& d) {
    if (d.itens.isEmpty())
        Recusa(Nick() + QStringLiteral(", o movimento não tem ítens para a nota complementar. Operação abortada!"));
    nfe::Item it = d.itens.first();
    const QString sittrib = e.sittribs.value(0), recno = e.recnos.value(0);
    d.itens = {it};
    e.sittribs = {sittrib};
    e.recnos = {recno};
    nfe::Item& c = d.itens.first();
    c.vProd = DeTexto(tela.complTotalNota);
    if (c.vProd < Dinheiro())
        Recusa(Nick() + QStringLiteral(", o valor total da nota complementar não pode ser negativo. Operação abortada!"));
    if (c.qCom.unidades() <= 0 && c.vProd > Dinheiro()) c.qCom = c.qTrib = Decimal10::deInteiro(1);
    c.vUnCom = c.vUnTrib = ValorUnitario(c.vProd, c.qCom);
    c.vFrete = DeTexto(tela.complFrete);
    c.vDesc = c.vSeg = c.vOutro = Dinheiro();
    c.vTotTrib = Dinheiro();
    c.informaTotTrib = false;
    c.icmsUfDestino.reset();
    c.ii.reset();
    c.pisSt.reset();
    c.cofinsSt.reset();
    for (nfe::Contribuicao* p : {&c.pis, &c.cofins}) {
        p->vBC = p->valor = Dinheiro();
    }
    nfe::Icms& icms = c.icms;
    icms.vBC = DeTexto(tela.complBaseIcms);
    icms.vICMS = DeTexto(tela.complValorIcms);
    icms.vBCST = DeTexto(tela.complBaseIcmsSt);
    icms.vICMSST = DeTexto(tela.complValorIcmsSt);
    icms.vCredICMSSN = Dinheiro();
    icms.pCredSN = Decimal10();
    const nfe::IcmsDosItens escrito = nfe::SomaIcmsDosItens(d);
    const auto naoCabe = [&](const QString& valores) {
        Recusa(Nick() + QStringLiteral(", a nota complementar leva ") + valores + QStringLiteral(" e o código tributário [") +
               sittrib + QStringLiteral("] do ítem \"") + c.xProd +
               QStringLiteral("\" não os declara: use no primeiro ítem do movimento um código que os tenha. "
                              "Operação abortada!"));
    };
    if (escrito.vBC != icms.vBC.arredondado(2) || escrito.vICMS != icms.vICMS.arredondado(2))
        naoCabe(QStringLiteral("base e valor do ICMS"));
    if (escrito.vBCST != icms.vBCST.arredondado(2) || escrito.vICMSST != icms.vICMSST.arredondado(2))
        naoCabe(QStringLiteral("base e valor do ICMS ST"));
    const Dinheiro ipi = DeTexto(tela.complValorIpi);
    if (c.ipi) {
        c.ipi->vBC = Dinheiro();
        c.ipi->vIPI = ipi;
    }
    if (ipi != Dinheiro() && (!c.ipi || !c.ipi->tributado())) naoCabe(QStringLiteral("valor do IPI"));

    nfe::Totais& t = d.total;
    t = nfe::Totais();
    t.vProd = c.vProd;
    t.vFrete = c.vFrete;
    t.vIPI = c.ipi ? c.ipi->vIPI : Dinheiro();
    d.infCpl = ObservacaoNota(tela, d).trimmed();
}

// ---- transport volumes, collection and payment -------------------------------------------------

void Volume(const TelaNfce& tela, nfe::Documento& d) { d.transp.volumes = {LeVolume(tela)}; }

void CobrancaEPagamento(TelaNfce& tela, nfe::Documento& d) {
    const QString cliente = tela.clienteBase;
    const bool duplicata =
        ExisteLinha(QStringLiteral("select recpag.recno from recpag inner join formapag on formapag.descricao=recpag.formapagamento "
                                   "where (upper(formapag.tipopagamento) like '%DUPLICATA%' or upper(formapag.tipopagamento) "
                                   "like '%MERCANTIL%') and (recpag.tipo='1' or recpag.tipo='2') and recpag.Cliente like ") +
                    LikePrefixo(cliente) + QStringLiteral(" and recpag.empresa=") + Aspas(tela.empresa) +
                    QStringLiteral(" and recpag.Documento like ") + LikePrefixo(tela.numeroDocumento) +
                    QStringLiteral(" limit 1")) == Existencia::Sim;
    const QString sql = QStringLiteral("select datapagamento,datavencimento,formapagamento,numerodocumento,documento,"
                                       "valorprevisto,recno from recpag where Cliente like ") +
                        LikePrefixo(cliente) + QStringLiteral(" and empresa=") + Aspas(tela.empresa) +
                        QStringLiteral(" and (tipolancamento='NORMAL' or tipolancamento='DISTRIBUIDOR') and Documento like ") +
                        LikePrefixo(tela.numeroDocumento) + QStringLiteral(" order by documento");
    Consulta r(&Rede());
    AbreSql(r, Rede(), sql);
    if (!r.ativo() || r.vazio()) {
        nfe::Pagamento p;
        p.tPag = QStringLiteral("90");
        d.pagamentos = {p};
        return;
    }
    if (duplicata) {
        nfe::Cobranca c;
        c.nFat = tela.numeroNF;
        c.vOrig = d.total.vNF + d.total.vDesc;
        c.vDesc = d.total.vDesc;
        c.vLiq = d.total.vNF;
        d.cobr = c;
    }
    int indicador = 2;
    const auto pago = [&] {
        const QDate dp = r.campo(u"datapagamento").comoData();
        return !r.campo(u"datapagamento").isNull() && dp.isValid();
    };
    r.primeiro();
    if (pago()) indicador = 0;
    for (r.primeiro(); !r.eof(); r.proximo()) {
        if (!pago()) indicador = 1;
        const QString forma = T(r, u"formapagamento");
        const QString tipoPagamento = ValorSql(QStringLiteral("select tipopagamento from formapag where Descricao=") + Aspas(forma));
        const QString rede = ValorSql(QStringLiteral("select TefRedeCartao from formapag where Descricao=") + Aspas(forma));
        const QString cgc = ValorSql(QStringLiteral("select cgc from formapag where Descricao=") + Aspas(forma));
        const Dinheiro valor = Dinheiro::deDouble(
            ValorComTaxaAdministracao(forma, QStringLiteral("rede"), T(r, u"recno"), sql, N(r, u"valorprevisto")));
        if (duplicata) {
            nfe::Duplicata dup;
            dup.nDup = NumeroDuplicata(T(r, u"documento"));
            dup.dVenc = r.campo(u"datavencimento").comoData();
            dup.vDup = valor;
            d.cobr->duplicatas.append(dup);
        }
        nfe::Pagamento p;
        p.vPag = valor;
        const bool cartao = !rede.trimmed().isEmpty() && !forma.toLower().contains(u"dinheiro");
        p.tPag = TipoPagamentoNfe(forma, tipoPagamento, cartao, indicador != 0);
        if (cartao) {
            p.tpIntegra = tipoPagamento.trimmed().isEmpty() ? 2 : 1;
            p.cardCNPJ = SoNumeros(cgc);
            if (p.cardCNPJ.size() != 14) p.cardCNPJ.clear();
            p.cAut = T(r, u"numerodocumento");
            p.tBand = BandeiraCartao(forma, true);
        }
        if (p.tPag == u"99") p.xPag = forma.isEmpty() ? QStringLiteral("Outros") : forma.left(60);
        d.pagamentos.append(p);
    }
    // The layout's detPag knows cash (0) and term (1) only.
    for (nfe::Pagamento& p : d.pagamentos) p.indPag = indicador == 2 ? std::nullopt : std::optional<int>(indicador);
}

void Monta(TelaNfce& tela, bool previa, Emissao55& e, nfe::Documento& d) {
    const ConexaoNfce& con = ConexaoDaTela(tela);
    d = nfe::Documento();
    Transporte(tela, d);
    Identificacao(tela, e, d, con);
    Autorizados(tela, d);
    // A complementary note cites the note it completes and that one only
    // (the authority refuses one that cites more, 255): the movement's own
    // references are its note's.
    if (tela.nota == NotaNfce::Complementar) {
        if (SoNumeros(tela.chaveComplementada).size() == 44) {
            nfe::Referencia r;
            r.refNFe = SoNumeros(tela.chaveComplementada);
            d.ide.referencias = {r};
        }
    } else {
        Referencias(tela, d);
    }
    d.ide.tpNF = TipoOperacaoNfe(tela.numeroDocumento);
    Emitente(tela, d);
    d.ide.indFinal = tela.consumidorFinal ? 1 : 0;
    d.ide.indPres = PresencaComprador(tela.indPres);
    Destinatario(tela, d);
    Exportacao(tela, d);
    Itens(tela, previa, e, d);
    if (tela.nota == NotaNfce::Complementar)
        Complemento(tela, e, d);
    else
        Totais(tela, previa, e, d);
    RateiaTotaisNosItens(d);
    FechaTotais(d);
    Volume(tela, d);
    if (tela.nota == NotaNfce::Complementar) {
        // What it complements was paid and invoiced with the note it completes.
        nfe::Pagamento p;
        p.tPag = QStringLiteral("90");
        d.pagamentos = {p};
    } else {
        CobrancaEPagamento(tela, d);
    }
    // The layout's technical responsible, sent whenever the settings name one.
    d.infRespTec = ResponsavelTecnico(con.config);
}

// ---- signing, sending and recording ------------------------------------------------------------------

// Key, signature and schema; a failure is told and ends the command.
void GeraAssinado(TelaNfce& tela, const nfe::Documento& doc) {
    AssinaDocumento(tela, doc);
    ValidaDocumento(tela);
}

// The pending record, committed on its own before anything is sent: the
// movement's, or a complementary note's own.
void GravaPendente(TelaNfce& tela) {
    tela.resposta.clear();
    if (tela.nota == NotaNfce::Complementar ? GravarDanfeDaChave(tela, QStringLiteral("Pendente Autorização"))
                                            : GravarDanfeMovimento(tela, false))
        return;
    // No note goes out without its record waiting for the answer.
    Mensagem(UsuarioLogado + QStringLiteral(", o registro da nota não foi gravado e ela não foi enviada: ") +
                 Rede().erro().mensagem,
             QStringLiteral("Atenção"));
    throw FimAcao{};
}

// A failed sending (the authority refused the lot, or it could not be
// reached): told, and the pending record stays for a later consultation.
[[noreturn]] void FalhaEnvio(TelaNfce& tela, const QString& m, bool normal) {
    RegistraLog(QStringLiteral("NFE - Erro"), QStringLiteral("Erro ao tentar gerar nota: ") + m);
    const QString nl = QStringLiteral("\r\n");
    if (m.contains(u"100245")) {
        const QString texto =
            normal ? Nick() + QStringLiteral(", erro ao tentar gerar: ") + m + nl +
                         QStringLiteral("Essa nota está com um CFOP de devolução, deseja que o sistema habilite a finalidade "
                                        "como Devolução? ") +
                         nl + QStringLiteral("Será necessário indicar o documento de referência!")
                   : Nick() + QStringLiteral(", segue erro: ") + m + nl + nl +
                         QStringLiteral(">> Essa nota está com um CFOP de devolução, deseja que o sistema habilite a "
                                        "finalidade como Devolução? ") +
                         nl + QStringLiteral("Será necessário indicar a nota referenciada!");
        if (Sim(texto, QStringLiteral("Responda-me")) && ServicosNfce.habilitaDevolucao) ServicosNfce.habilitaDevolucao();
    } else if (m.contains(u"secure channel support", Qt::CaseInsensitive)) {
        Mensagem(Nick() + QStringLiteral(", erro ao tentar gerar: ") + m + nl +
                     QStringLiteral("Não foi possível abrir a conexão segura com a secretaria: verifique o certificado, a "
                                    "data do sistema e o acesso à internet."),
                 QStringLiteral("Atenção"));
    } else if (normal && m.contains(u"100253") && m.contains(u"denega", Qt::CaseInsensitive)) {
        Mensagem(Nick() + QStringLiteral(", erro ao tentar gerar: ") + m + nl +
                     QStringLiteral("destinatário da operação estejam com algum tipo de irregularidade ") + nl +
                     QStringLiteral("cadastral na SEFAZ.") + nl +
                     QStringLiteral("São situações da inscrição estadual que ensejam a denegação de uso da NF-e:") + nl +
                     QStringLiteral("• I.E. Suspensa;") + nl + QStringLiteral("• I.E. Cancelada;") + nl +
                     QStringLiteral("• I.E. Baixada;") + nl + QStringLiteral("• I.E. Em Processo de Baixa."),
                 QStringLiteral("Atenção"));
    } else if (normal && m.contains(u"duplicidade", Qt::CaseInsensitive)) {
        tela.registro = LeRegistroDanfe(tela.empresa, tela.numeroDocumento, QStringLiteral("NFE"));
        if (tela.registro.existe() && !tela.emitido.xml.isEmpty()) {
            Mensagem(Nick() + QStringLiteral(", erro ao tentar gerar: ") + m + nl +
                         QStringLiteral("O erro acima acontece quando houver tentativa de gerar uma nota que já exista na "
                                        "base da Sefaz!") +
                         nl +
                         QStringLiteral("Neste momento tentarei remontar os dados do XML, caso todos os dados de emissão "
                                        "sejam iguais ao contido na sefaz haverá sucesso, caso contrário verifique consultando "
                                        "diretamente na sefaz, acessando o site e comparando os dados manualmente!"),
                     QStringLiteral("Atenção"));
            ConsultarNfce(tela);
            if (tela.registro.autorizacao.toLower() == u"autorizado")
                Reimprime(tela);
            else
                Mensagem(Nick() + QStringLiteral(", não foi possível remontar, favor verificar!"), QStringLiteral("Atenção"));
        } else if (tela.registro.existe()) {
            Mensagem(m, QStringLiteral("Atenção"));
        }
    } else {
        Mensagem(m, QStringLiteral("Atenção"));
    }
    tela.registro = LeRegistroDanfe(tela.empresa, tela.numeroDocumento, QStringLiteral("NFE"));
    throw FimAcao{};
}

// Sends the signed note as a lot of one; a refusal or an unreachable
// authority goes to FalhaEnvio.
void Envia(TelaNfce& tela, bool normal) {
    ConexaoNfce& con = ConexaoDaTela(tela);
    const RetornoNfe r = con.cliente->autoriza(tela.emitido.xml, 0, true);
    tela.emitido.retorno = r;
    tela.resposta = r.xmlResposta;
    MostraResposta(tela);
    if (!r.comunicou) FalhaEnvio(tela, r.erro, normal);
    if (r.cStatProtocolo == 0 && r.cStat != 103 && r.cStat != 104 && r.cStat != 105)
        FalhaEnvio(tela, QString::number(r.cStat) + QStringLiteral(" - ") + r.xMotivo, normal);
}

// After the answer: the record's status and XML, the movement's marks and
// ICMS figures and the linked internal entry, in one transaction.  False
// (and told) when it could not be written: the record stays pending.
bool GravaRetornoComplementar(TelaNfce& tela);

bool GravaRetorno(TelaNfce& tela, const Emissao55& e, bool classificada) {
    if (tela.nota == NotaNfce::Complementar) return GravaRetornoComplementar(tela);
    Conexao& rede = Rede();
    const QString cab = Cabecalho(tela);
    const QString emissao = DataHoraSql(tela.dataEmissao.trimmed().isEmpty() ? DataHoraServidorTexto() : tela.dataEmissao);
    const QString marcaMovimento = QStringLiteral("update ") + cab + QStringLiteral(" set emissao=") + emissao +
                                   QStringLiteral(", tiponota='E' where recno=") + Aspas(tela.recno) +
                                   QStringLiteral(" and (emissao is null or emissao='')");
    Transacao t(rede);
    bool ok = true;
    const auto executa = [&](const QString& sql) { ok = ok && ExecutaSql(sql, &rede, false); };
    const nfe::Documento& doc = tela.emitido.documento;
    if (tela.emitido.retorno.cStatProtocolo == 100)
        tela.emitido.xml = NotaProcessada(tela.emitido.xml, tela.emitido.retorno.xmlProtocolo);
    if (classificada) {
        executa(marcaMovimento);
        // The internal exit's linked internal entry gets the note too; the
        // company is the text after "[" of the observation.
        const QString placa = ValorSql(QStringLiteral("select placa from ") + cab + QStringLiteral(" where recno=") + Aspas(tela.recno),
                                       &rede)
                                  .trimmed();
        if (tela.numeroDocumento.contains(u"SI") && placa.contains(u"EI")) {
            const QString obs =
                ValorSql(QStringLiteral("select observacao from ") + cab + QStringLiteral(" where recno=") + Aspas(tela.recno), &rede);
            const qsizetype abre = obs.indexOf(u'['), ei = obs.indexOf(u"EI");
            const qsizetype tamanho = ei - abre - 2;
            const QString empresa = abre >= 0 && tamanho > 0 ? obs.mid(abre + 1, tamanho).trimmed() : QString();
            if (!empresa.isEmpty()) {
                const QString serieModelo = QStringLiteral(", serie=") +
                                            Aspas(ValorSql(QStringLiteral("select serie from ") + cab +
                                                               QStringLiteral(" where recno=") + Aspas(tela.recno),
                                                           &rede)) +
                                            QStringLiteral(", modelo='55'");
                executa(QStringLiteral("update venda set nf=") + Aspas(ZerosEsquerda(TextoParaInteiro(tela.numeroNF), 6)) +
                        serieModelo + QStringLiteral(", danfe=") + Aspas(SoNumeros(tela.emitido.retorno.chave)) +
                        QStringLiteral(", emissao=") + emissao + QStringLiteral(" where numero=") + Aspas(placa) +
                        QStringLiteral(" and empresa=") + Aspas(empresa));
            } else {
                RegistraLog(QStringLiteral("NFE"), QStringLiteral("Entrada interna ") + placa +
                                                       QStringLiteral(" sem empresa na observação do movimento ") +
                                                       tela.numeroDocumento + QStringLiteral(": não marcada"));
            }
        }
        const RegistroDanfe r = LeRegistroDanfe(tela.empresa, tela.numeroDocumento, QStringLiteral("NFE"));
        if (r.existe())
            executa(QStringLiteral("update danfe set xmlx=") + Aspas(QString::fromUtf8(tela.emitido.xml)) +
                    QStringLiteral(", autorizacao=") + Aspas(tela.statusEmissao) + QStringLiteral(" where recno=") +
                    Aspas(r.recno));
    }
    ok = ok && GravarDanfeEnvio(tela);
    const int cStat = tela.emitido.cStat();
    if (cStat == 100 || cStat == 124 || cStat == 0) {
        ok = ok && GravaIcmsNoMovimento(tela, doc, e.recnos, e.sittribs);
    }
    if (tela.emitido.retorno.xMotivoProtocolo.toUpper().contains(u"AUTORIZADO") || tela.formaEmissao == 4)
        executa(marcaMovimento);
    const RegistroDanfe atual = LeRegistroDanfe(tela.empresa, tela.numeroDocumento, QStringLiteral("NFE"));
    if (atual.existe()) executa(QStringLiteral("update danfe set datahora=now() where recno = ") + Aspas(atual.recno));
    if (!ok || !t.confirma()) {
        // Undone before anyone is told: no dialog waits on an open transaction.
        t.desfaz();
        RegistraLog(QStringLiteral("NFE - Erro"), QStringLiteral("Erro ao gravar o retorno da nota ") + tela.numeroNF +
                                                      QStringLiteral(" do movimento ") + tela.numeroDocumento + u' ' +
                                                      rede.erro().mensagem);
        tela.registro = LeRegistroDanfe(tela.empresa, tela.numeroDocumento, QStringLiteral("NFE"));
        Mensagem(Nick() + QStringLiteral(", não foi possível gravar o retorno da nota fiscal no movimento, consulte a nota "
                                         "para gravá-lo novamente."),
                 QStringLiteral("Atenção"));
        return false;
    }
    tela.registro = LeRegistroDanfe(tela.empresa, tela.numeroDocumento, QStringLiteral("NFE"));
    return true;
}

// The note's own key as its record and files name it.
QString DanfeDaNota(const TelaNfce& tela) { return SoNumeros(tela.emitido.chave) + QStringLiteral("-nfe"); }

// A complementary note's answer on its own record only: the movement, its
// note and its ICMS figures are the note it completes, and stay as they are.
// False (and told) when it could not be written: the record stays pending.
bool GravaRetornoComplementar(TelaNfce& tela) {
    DocumentoEmitido& em = tela.emitido;
    if (em.retorno.cStatProtocolo == 100) em.xml = NotaProcessada(em.xml, em.retorno.xmlProtocolo);
    const int cStat = em.retorno.cStatProtocolo;
    const bool decidida = QList<int>{100, 110, 150, 301, 302, 303}.contains(cStat) || tela.formaEmissao != 0;
    const QString status = decidida ? StatusEnvioNfe(tela.formaEmissao, cStat, em.retorno.xMotivoProtocolo)
                                    : QStringLiteral("Pendente Autorização");
    if (GravarDanfeDaChave(tela, status)) {
        // Held in contingency, the note lives in its record and on paper: a
        // copy under its own key lets a lost record be rebuilt.
        if (!decidida || tela.formaEmissao == 0 || SalvaBackup(DanfeDaNota(tela), em.xml)) return true;
        RegistraLog(QStringLiteral("NFE - Erro"), QStringLiteral("cópia da nota não gravada no backup: ") + DanfeDaNota(tela));
        return true;
    }
    RegistraLog(QStringLiteral("NFE - Erro"), QStringLiteral("Erro ao gravar o retorno da nota complementar ") + tela.numeroNF +
                                                  QStringLiteral(" do movimento ") + tela.numeroDocumento + u' ' +
                                                  Rede().erro().mensagem);
    Mensagem(Nick() + QStringLiteral(", não foi possível gravar o retorno da nota complementar ") + tela.numeroNF +
                 QStringLiteral(", consulte a nota para gravá-lo novamente."),
             QStringLiteral("Atenção"));
    return false;
}

// The note's XML and the sale's boletos for the e-mail.
void AnexosEmail(const TelaNfce& tela) {
    const QString xmlrel = JuntaCaminho(PastaPrograma(), QStringLiteral("xmlrel.xml"));
    {
        QFile f(xmlrel);
        if (f.open(QIODevice::WriteOnly)) f.write(tela.emitido.xml);
    }
    FormProceda->MemoEmail.clear();
    if (QFileInfo::exists(xmlrel)) FormProceda->MemoEmail << xmlrel;
    if (!TabelaLocalVazia(TabelaMarca, QStringLiteral("tmp"))) {
        const QString pdf = JuntaCaminho(PastaPrograma(), QStringLiteral("boletorel.pdf"));
        if (EmitirBoletosGancho)
            EmitirBoletosGancho(pdf);
        else
            RegistraLog(QStringLiteral("NFE"), QStringLiteral("Boletos do movimento ") + tela.numeroDocumento +
                                                   QStringLiteral(" não gerados: emissão de boletos indisponível"));
        if (QFileInfo::exists(pdf)) FormProceda->MemoEmail << pdf;
    }
}

void EnviaNormal(TelaNfce& tela, Emissao55& e) {
    const bool normal = tela.nota == NotaNfce::Normal && !tela.devolucao;
    ApagaTodosXml(PastaNfe());
    GravaPendente(tela);
    if (normal) QFile::remove(JuntaCaminho(PastaPrograma(), QStringLiteral("xmlrel.xml")));
    Envia(tela, normal);
    tela.statusEmissao = TestaXmL(tela.resposta, tela.emitido.cStat(), true, 55);
    // An answer without a decision (a rejection of the note) was told: the record waits.
    if (tela.statusEmissao == u"0") {
        tela.registro = LeRegistroDanfe(tela.empresa, tela.numeroDocumento, QStringLiteral("NFE"));
        throw FimAcao{};
    }
    const bool classificada = tela.statusEmissao == u"Autorizado" || tela.statusEmissao == u"Cancelada";
    if (!GravaRetorno(tela, e, classificada)) throw FimAcao{};
    if (classificada && !SalvaBackup(DanfeDaNota(tela), tela.emitido.xml))
        RegistraLog(QStringLiteral("NFE - Erro"), QStringLiteral("cópia da nota não gravada no backup: ") + DanfeDaNota(tela));
    // A complementary note leaves the movement as it was (its `placa` is the
    // movement's own order number or plate).
    if (!normal && tela.nota != NotaNfce::Complementar && tela.registro.existe()) {
        // Shown by the executor; only a label of the referencing movement,
        // the note itself is recorded above.
        (void)ExecutaSql(QStringLiteral("update ") + Cabecalho(tela) + QStringLiteral(" set placa=") +
                         Aspas(QStringLiteral("Nota Referênciada ") + tela.registro.notafiscal.right(6)) +
                         QStringLiteral(" where recno=") + Aspas(tela.recno));
    }
    if (normal && classificada) AnexosEmail(tela);
    if (classificada) Imprime(tela, false);
    // A complementary note denied is its own record's matter: the movement
    // belongs to the note it completes.
    if (tela.nota != NotaNfce::Complementar) TrataDenegada(tela);
}

void EnviaFsda(TelaNfce& tela, Emissao55& e) {
    const QString pasta = JuntaCaminho(PastaPrograma(), PastaNfe(), QStringLiteral("fsda"));
    QDir().mkpath(pasta);
    // The movement's record takes this note's key before anything is printed:
    // a pending try of the number is replaced in its own row, never joined by
    // a second one.
    GravaPendente(tela);
    // The copy is announced once it is on disk; one that could not be
    // written is told, with where it was meant to go, and the note goes on:
    // it is signed and its record keeps it.
    QFile f(JuntaCaminho(pasta, DanfeDaNota(tela) + QStringLiteral(".xml")));
    const bool copiada = f.open(QIODevice::WriteOnly) && f.write(tela.emitido.xml) == tela.emitido.xml.size() && f.flush();
    const QString falhaCopia = copiada ? QString() : f.errorString();
    f.close();
    if (!copiada)
        RegistraLog(QStringLiteral("NFE - Erro"), QStringLiteral("cópia FS-DA da nota não gravada: ") + f.fileName() +
                                                      QStringLiteral(" (") + falhaCopia + u')');
    Mensagem(Nick() + QStringLiteral(", Gerado nota em ") +
                 QStringLiteral("FS-DA - Contingência com uso do Formulário de Segurança para impressão de ") +
                 QStringLiteral("Documento Auxiliar do Documento Fiscal eletrônico – FS-DA – é um modelo operacional ") +
                 QStringLiteral("similar ao modelo operacional da contingência com uso de Formulário de Segurança – FS, A ") +
                 QStringLiteral("única diferença é a substituição do FS pelo FS-DA. O FS-DA foi criado para aumentar a ") +
                 QStringLiteral("capilaridade dos pontos de venda do Formulário de Segurança com a criação da figura do ") +
                 QStringLiteral("estabelecimento distribuidor do FS-DA que poderá adquirir FS-DA dos fabricantes para ") +
                 QStringLiteral("distribuir para os emissores de NF-e de sua região.") +
                 QStringLiteral("Fique atento para o prazo legal de transmissão que é de sua responsabilidade.") +
                 (copiada ? QStringLiteral("Gerado uma cópia da nota em xml na seguinte pasta: ") + pasta + u'/'
                          : QStringLiteral("ATENÇÃO: a cópia da nota em xml NÃO foi gravada em ") + f.fileName() +
                                QStringLiteral(" (") + falhaCopia +
                                QStringLiteral("); a nota fica no registro de notas (arquivo de danfe), de onde é "
                                               "transmitida e exportada.")),
             QStringLiteral("Atenção"));
    Imprime(tela, false);
    tela.statusEmissao = QStringLiteral("FSDA");
    if (!GravaRetorno(tela, e, false)) throw FimAcao{};
}

void EnviaScan(TelaNfce& tela, Emissao55& e) {
    GravaPendente(tela);
    Envia(tela, tela.nota != NotaNfce::Complementar);
    tela.statusEmissao = TestaXmL(tela.resposta, tela.emitido.cStat(), false, 55);
    const bool classificada = tela.statusEmissao == u"Autorizado" || tela.statusEmissao == u"Cancelada";
    if (!GravaRetorno(tela, e, classificada)) throw FimAcao{};
    if (!tela.registro.autorizacao.toLower().contains(u"pendente"))
        Mensagem(tela.emitido.retorno.xMotivoProtocolo.isEmpty() ? tela.emitido.retorno.xMotivo
                                                                 : tela.emitido.retorno.xMotivoProtocolo,
                 QStringLiteral("Envio de NFe em modo SCAN"));
    else if (tela.nota != NotaNfce::Complementar)
        // The movement's note: a complementary one waits on its own record.
        ConsultarNfce(tela);
    if (classificada) {
        if (!SalvaBackup(DanfeDaNota(tela), tela.emitido.xml))
            RegistraLog(QStringLiteral("NFE - Erro"), QStringLiteral("cópia da nota não gravada no backup: ") + DanfeDaNota(tela));
        Imprime(tela, false);
    }
    // A complementary note denied is its own record's matter: the movement
    // belongs to the note it completes.
    if (tela.nota != NotaNfce::Complementar) TrataDenegada(tela);
}

// A complementary note of the same completed note that went out without
// an answer: its own record, waiting for the authority's word.
RegistroDanfe ComplementarPendente(const TelaNfce& tela, const QString& completada) {
    const QString recno = ValorSql(
        QStringLiteral("select recno from danfe where empresa=") + Aspas(tela.empresa) + QStringLiteral(" and numero=") +
        Aspas(tela.numeroDocumento) + QStringLiteral(" and tiponfcnfe='NFE' and autorizacao='Pendente Autorização' and xmlx like ") +
        Aspas(QStringLiteral("%<finNFe>2</finNFe>%<refNFe>") + completada + QStringLiteral("</refNFe>%")) +
        QStringLiteral(" order by recno desc limit 1"));
    return recno.trimmed().isEmpty() ? RegistroDanfe() : LeRegistroPorRecno(recno.trimmed());
}

// That note is the complementary note: the authority is asked about it
// first and its word recorded on its record; one the authority does not hold
// goes again as it was signed, under its number and key.  A second
// complementary note of the same note is never made meanwhile.
bool RetomaComplementar(TelaNfce& tela, Emissao55& e, const RegistroDanfe& r) {
    DocumentoEmitido& em = tela.emitido;
    em = DocumentoEmitido();
    em.xml = r.xmlx;
    em.chave = SoNumeros(r.danfe.left(44));
    em.carregado = true;
    if (const std::optional<nfe::Documento> d = LeDocumentoNfe(r.xmlx)) em.documento = *d;
    tela.numeroNF = ZerosEsquerda(em.documento.ide.nNF, 6);
    if (em.documento.ide.tpEmis != tela.formaEmissao + 1)
        Recusa(Nick() + QStringLiteral(", a NF-e complementar número ") + tela.numeroNF +
               QStringLiteral(" desta nota aguarda a autorização da SEFAZ na forma [") +
               NomeFormaEmissao(em.documento.ide.tpEmis - 1) + QStringLiteral("]: envie-a nessa forma. Operação abortada!"));
    const RetornoNfe c = ConexaoDaTela(tela).cliente->consulta(em.chave);
    tela.resposta = c.comunicou ? c.xmlResposta : c.erro.toUtf8();
    MostraResposta(tela);
    if (c.comunicou && c.cStatProtocolo != 0) {
        em.retorno = c;
        tela.statusEmissao = TestaXmL(tela.resposta, c.cStatProtocolo, true, 55);
        if (tela.statusEmissao != u"0") {
            if (!GravaRetorno(tela, e, true)) throw FimAcao{};
            if (tela.statusEmissao == u"Autorizado") {
                if (!SalvaBackup(DanfeDaNota(tela), em.xml))
                    RegistraLog(QStringLiteral("NFE - Erro"), QStringLiteral("cópia da nota não gravada no backup: ") + DanfeDaNota(tela));
                Imprime(tela, false);
            }
            return true;
        }
    }
    if (tela.formaEmissao == 2)
        EnviaScan(tela, e);
    else
        EnviaNormal(tela, e);
    MostraResposta(tela);
    return true;
}

// A complementary note: a note of its own beside the movement's, with a
// number from the counter that the movement does not take (its `nf` stays
// its note's), its own key, the reference to the note it completes, and its
// own record, files and backup copy; no record, file or figure of the
// movement's note is written.  It is built before its number is taken, so
// that a refusal spends none.  The screen's number and key code stay the
// movement's note's.  False when the counter gave no number (it told why);
// every other failure is told and ends the command (FimAcao).
bool EmiteComplementar(TelaNfce& tela, Emissao55& e) {
    const QString completada = SoNumeros(tela.chaveComplementada);
    if (completada.size() != 44)
        Recusa(Nick() + QStringLiteral(", escolha na lista a NF-e que a nota complementar completa (a chave de acesso dela é a "
                                       "referência da nota complementar). Operação abortada!"));
    struct Movimento {
        TelaNfce& tela;
        const QString numeroNF, cNF;
        const RegistroDanfe registro;
        ~Movimento() {
            tela.numeroNF = numeroNF;
            tela.cNF = cNF;
            tela.registro = registro;
        }
    } movimento{tela, tela.numeroNF, tela.cNF, tela.registro};
    if (const RegistroDanfe pendente = ComplementarPendente(tela, completada); pendente.existe())
        return RetomaComplementar(tela, e, pendente);
    tela.numeroNF = QStringLiteral("0");
    tela.cNF.clear();
    tela.registro = {};
    if (tela.formaEmissao != 0) ConfirmaContingencia(tela);
    nfe::Documento doc;
    Monta(tela, false, e, doc);
    const QString numero = ProximoNumero(tela.empresa, QStringLiteral("NFE"), Cabecalho(tela), &Rede());
    if (TextoParaInteiro(numero) <= 0) return false;
    tela.numeroNF = ZerosEsquerda(TextoParaInteiro(numero), 6);
    doc.ide.nNF = TextoParaInteiro(numero);
    doc.ide.cNF = CodigoNumericoDaNota(tela, doc.ide.nNF);
    RegistraLog(QStringLiteral("NFE"), QStringLiteral("Nota complementar número ") + tela.numeroNF + QStringLiteral(" do movimento ") +
                                           tela.numeroDocumento + QStringLiteral(", referente à chave ") + completada +
                                           QStringLiteral(", pelo usuário ") + Nick());
    try {
        tela.resposta.clear();
        GeraAssinado(tela, doc);
    } catch (const FimAcao&) {
        Mensagem(Nick() + QStringLiteral(", a NF-e complementar número ") + tela.numeroNF +
                     QStringLiteral(" não foi emitida: inutilize este número se ele não for usado."),
                 QStringLiteral("Atenção"));
        throw;
    }
    switch (tela.formaEmissao) {
    case 4: EnviaFsda(tela, e); break;
    case 2: EnviaScan(tela, e); break;
    default: EnviaNormal(tela, e); break;
    }
    MostraResposta(tela);
    return true;
}

bool Executa(TelaNfce& tela, AcaoNfce acao) {
    tela.modelo = 55;
    tela.cfopDoMovimentoNosItens = false;
    const bool previa = acao == AcaoNfce::Previa;
    // The list's choose button issues the complementary note whatever kind
    // the screen shows.
    if (acao == AcaoNfce::Complementar) tela.nota = NotaNfce::Complementar;
    const bool complementar = tela.nota == NotaNfce::Complementar;
    Emissao55 e;
    EsqueceConexaoNfce();
    ConexaoNfce& con = ConexaoDaTela(tela);
    // In SVC every call of the issue, the status first, goes to the state's
    // contingency service.
    con.cliente->setContingencia(FormaSvc(tela.formaEmissao));
    RetornoNfe status;
    if (!previa) {
        // The authority's status is shown; a failure does not stop the issue.
        status = con.cliente->status();
        tela.resposta = status.comunicou ? status.xmlResposta : status.erro.toUtf8();
        MostraResposta(tela);
    }
    e.temIbpt = CarregaIbpt(tela, e.ibpt);
    if (tela.numeroPedido)
        e.placa = ValorSql(QStringLiteral("select placa from venda where empresa=") + Aspas(tela.empresa) +
                           QStringLiteral(" and numero=") + Aspas(tela.numeroDocumento));
    if (tela.nota == NotaNfce::CartaCorrecao) {
        if (!tela.registro.existe()) tela.registro = LeRegistroDanfe(tela.empresa, tela.numeroDocumento, QStringLiteral("NFE"));
        return EnviarCartaCorrecaoNfce(tela);
    }
    VerificaFormaEmissao(tela, con, e);
    if (!previa) {
        // A mode the question changed is checked as the chosen one was.
        const int forma = tela.formaEmissao;
        ConfereServicoDaForma(tela, con, status);
        if (tela.formaEmissao != forma) VerificaFormaEmissao(tela, con, e);
    }
    if (tela.nota != NotaNfce::Complementar && ServicosNfce.recarregaNota) ServicosNfce.recarregaNota(tela);
    // An issued note is only printed again.  A complementary note is a note
    // of its own: the movement's note, issued or not, is the one it completes.
    bool emitido = false;
    if (!complementar && TextoParaInteiro(tela.numeroNF) != 0) {
        // Without its record the issued note would be taken for one to send.
        if (ConsultarDanfeMovimento(tela.empresa, tela.numeroDocumento).isEmpty() && !RefazRegistroDoXml(tela, QStringLiteral("55")))
            throw FimAcao{};
        tela.registro = LeRegistroDanfe(tela.empresa, tela.numeroDocumento, QStringLiteral("NFE"));
        emitido = NotaJaEmitida(tela.registro);
        const QString chave = SoNumeros(tela.registro.danfe.left(44));
        if (!emitido && tela.registro.existe() && chave.size() == 44) {
            e.pendenteChave = chave;
            // A note sent without an answer may have been authorised: asked
            // first, where it was sent.
            if (!previa && tela.registro.autorizacao.toLower().contains(u"pendente")) {
                const int formaAnterior = FormaDaChave(chave);
                const bool outraForma = formaAnterior != tela.formaEmissao;
                const bool livre = outraForma && TentativaAnteriorLivre(tela, con, chave, formaAnterior);
                if (!livre) {
                    con.cliente->setContingencia(FormaSvc(formaAnterior));
                    ConsultarNfce(tela);
                    con.cliente->setContingencia(FormaSvc(tela.formaEmissao));
                }
                if (tela.registro.autorizacao.toLower() == u"autorizado") {
                    // Shown by the executor; the note is authorised and recorded
                    // as such, and the next attempt marks the movement again.
                    (void)ExecutaSql(QStringLiteral("update ") + Cabecalho(tela) +
                                     QStringLiteral(" set tiponota='E' where recno=") + Aspas(tela.recno));
                    Reimprime(tela);
                    return true;
                }
                // Held by the authority in another state (cancelled, denied):
                // that note is the number's, none is issued again.
                if (outraForma && !livre)
                    Recusa(UsuarioLogado + QStringLiteral(", a nota número ") + tela.numeroNF +
                           QStringLiteral(" enviada em [") + NomeFormaEmissao(formaAnterior) +
                           QStringLiteral("] consta na SEFAZ como [") + tela.registro.autorizacao +
                           QStringLiteral("]: ela não é emitida de novo em outra forma. Operação abortada!"));
            }
        }
    }
    const QString cab = Cabecalho(tela);
    // Shown by the executor; the note is not sent for a movement that does
    // not record its model.  A complementary note leaves the movement as its
    // own note left it.
    if (!previa && !complementar && !ExecutaSql(QStringLiteral("update ") + cab +
                               QStringLiteral(" set modelo='55',tipoemissaonota='P' where recno=") + Aspas(tela.recno)))
        throw FimAcao{};
    ConfiguraSchemas(TelaFiscal::Nfe);
    if (!previa && !complementar) {
        const QString modelo =
            ValorSql(QStringLiteral("select modelo from ") + cab + QStringLiteral(" where recno=") + Aspas(tela.recno)).trimmed();
        if (!modelo.isEmpty() && modelo != u"55") Recusa(QStringLiteral("O modelo precisa ser preenchido com 55 !"), QStringLiteral("NFC-e"));
    }
    if (emitido && acao != AcaoNfce::Complementar) {
        Reimprime(tela);
        return true;
    }
    if (!previa) ConfereTributosMisturados(tela);
    ConferePisCofins(tela);
    // What would refuse the built note is refused before a number is spent.
    if (!previa) ConfereAntesDoNumero(tela);
    if (complementar && !previa) return EmiteComplementar(tela, e);
    const bool semNumero = TextoParaInteiro(tela.numeroNF) == 0;
    if (!previa && semNumero && !NumerarNfce(tela)) throw FimAcao{};
    if (!previa && tela.cfopDoMovimentoNosItens)
        RegistraLog(QStringLiteral("NFE"), QStringLiteral("Gerando nota usando CFOP do moviento nos itens pelo usuário ") +
                                               UsuarioLogado + QStringLiteral(" para ") + tela.numeroDocumento +
                                               QStringLiteral(" Número da nota fiscal ") + tela.numeroNF);
    nfe::Documento doc;
    try {
        if (tela.formaEmissao != 0) ConfirmaContingencia(tela);
        Monta(tela, previa, e, doc);
        tela.resposta.clear();
        if (previa) {
            CarregaPrevia(tela, doc);
            Imprime(tela, true);
            return true;
        }
        GeraAssinado(tela, doc);
    } catch (const FimAcao&) {
        if (!previa && semNumero && TextoParaInteiro(tela.numeroNF) > 0) AvisaNumeroReservado(tela);
        throw;
    }
    switch (tela.formaEmissao) {
    case 4: EnviaFsda(tela, e); break;
    case 2: EnviaScan(tela, e); break;
    default: EnviaNormal(tela, e); break;
    }
    MostraResposta(tela);
    return true;
}

}  // namespace

bool EmitirNfe(TelaNfce& tela, AcaoNfce acao) {
    // However the issue ends, the progress the sending showed goes with it.
    const TrabalhoComProgresso trabalho;
    try {
        const bool ok = Executa(tela, acao);
        // The hand-over number of the note is spent once the issue ran to its end.
        if (ok && Variaveis) Variaveis->NumeroDanfeZ.clear();
        return ok;
    } catch (const FimAcao&) {
        return false;
    }
}

}  // namespace fiscal
