/*
 * Checks a movement before its consumer note (NFCe) is issued, settles the note number, opens the
 * note form and picks the figure that shows the note's state. `EmitirNfceMovimento` drives the
 * sequence: header, number, taxes, check, form, and each step that refuses ends it. The check
 * gathers every problem it finds into one text instead of stopping at the first, with the helpers
 * appending to the same `lista`; an empty list is what counts as success. All queries run on the
 * shared connection of `FormProceda`, which must exist before any of this is called.
 */
#include "movement/NotaMovimento.h"

#include "common/Lancamentos.h"
#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/PastasFiscais.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "core/Validacoes.h"
#include "formularios/RegistroFormularios.h"
#include "movement/CamposConsulta.h"
#include "movement/ImpostosItens.h"
#include "platform/db/Conexao.h"
#include "platform/sys/ArquivoIni.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/CoresPadrao.h"

#include <QFileInfo>

using campos::N;
using campos::T;

namespace {

// Fetched at each call rather than kept, so `FormProceda` is needed only when a query is made.
Conexao& rede() { return FormProceda->ZelvarRede; }

// True only with at least one row to read. A failed statement and an empty answer look the same to
// the callers.
bool abre(Consulta& q, const QString& sql) { return AbreSql(q, rede(), sql) && q.ativo() && !q.vazio(); }

// Closes each entry appended to `lista`, so every problem stands on its own line.
const QString Fim = QStringLiteral("\r\n");

// An entry CFOP (1xxx, 2xxx, 3xxx) on a document that leaves the shop.
bool NaturezaEntrada(const QString& cfop) {
    // Only the first character counts: "1102" is an entry, "5102" is not. An empty code is not an
    // entry either, so a line without one raises no message here.
    const QString t = cfop.trimmed();
    return !t.isEmpty() && (t.at(0) == u'1' || t.at(0) == u'2' || t.at(0) == u'3');
}

// Appends to `lista` what is missing or wrong in the company's registration, its city and the
// country table; it neither clears the list nor returns a result.
void VerificaEmpresa(const QString& empresa, QString& lista) {
    Consulta e(&rede());
    const bool achou = abre(e, QStringLiteral("select NfceToken,NfceCSC,cnpj,endereco,numero,bairro,cidade,siglaestado,"
                                              "telefone,cep from empresa where descricao=") + Aspas(empresa));
    // Pairs each column with the start of its message, which the loop completes with the company's
    // name. A new required column must be added here and to the select above.
    const std::pair<const char16_t*, const char16_t*> campos[] = {
        {u"NfceToken", u"O campo ID CSC NFCe não está preenchido na tabela da empresa["},
        {u"NfceCSC", u"O campo CSC NFCe não está preenchido na tabela de empresa["},
        {u"cnpj", u"O campo CNPJ não está preenchido na tabela de empresa["},
        {u"endereco", u"O campo ENDEREÇO não está preenchido na tabela de empresa["},
        {u"numero", u"O campo NÚMERO não está preenchido na tabela de empresa["},
        {u"bairro", u"O campo BAIRRO não está preenchido na tabela de empresa["},
        {u"cidade", u"O campo CIDADE não está preenchido na tabela de empresa["},
        {u"siglaestado", u"O campo SIGLA ESTADO não está preenchido na tabela de empresa["},
        {u"telefone", u"O campo FAX(telefone) não está preenchido na tabela de empresa["},
        {u"cep", u"O campo CEP não está preenchido na tabela de empresa["}};
    // When the company has no row, every field in the table is reported as not filled.
    for (const auto& [campo, texto] : campos)
        if (!achou || T(e, campo).isEmpty()) lista += QString::fromUtf16(texto) + empresa + QStringLiteral("] !!!") + Fim;

    // A blank CNPJ was already reported by the loop, so only a filled one goes on to
    // `ProblemaCnpj`, whose text becomes the end of the message.
    const QString cnpj = achou ? T(e, u"cnpj").trimmed() : QString();
    const QString problemaCnpj = cnpj.isEmpty() ? QString() : ProblemaCnpj(cnpj);
    if (!problemaCnpj.isEmpty())
        lista += QStringLiteral("O CNPJ [") + cnpj + QStringLiteral("] da tabela de empresa[") + empresa +
                 QStringLiteral("] é inválido: ") + problemaCnpj + QStringLiteral(" !!!") + Fim;
    // The city is looked up by its name, so the company's spelling has to match the city table. A
    // city that is not found and a city without a code get separate messages that share the ending
    // in `resto`.
    const QString cidade = achou ? T(e, u"cidade") : QString();
    if (!cidade.isEmpty()) {
        Consulta c(&rede());
        const QString resto = QStringLiteral("] associdada a empresa [") + empresa +
                              QStringLiteral("], não encontrada na tabela de cidades !!!") + Fim;
        if (!abre(c, QStringLiteral("select cidadecodigo from cidade where cidade=") + Aspas(cidade)))
            lista += QStringLiteral("Cidade [") + cidade + resto;
        else if (T(c, u"cidadecodigo").isEmpty())
            lista += QStringLiteral("código da Cidade [") + cidade + resto;
    }
    Consulta p(&rede());
    if (!abre(p, QStringLiteral("select codigo from pais where pais='BRASIL'"))) {
        lista += QStringLiteral("País Brasil não encontrado na tabela de país !!!") + Fim;
    } else {
        const QString codigo = T(p, u"codigo");
        bool ok = false;
        // Compared as a number, so "1058" and "01058" both pass. `toInt` runs first and sets `ok`;
        // text that is no number gives 0 and is reported.
        if (codigo.toInt(&ok) != 1058 || !ok)
            lista += QStringLiteral("O código para Brasil deve ser [01058] e está preenchido [") + codigo +
                     QStringLiteral("] na tabela de país !!!") + Fim;
    }
}

// Checks each line of the movement and appends one message per problem, so a single item can add
// several. `crt` is empty when the fiscal configuration file does not exist, and then neither tax
// regime comparison applies.
void VerificaLinhas(const QString& empresa, const QString& numero, const QString& linhasTabela, const QString& crt,
                    QString& lista) {
    Consulta cfg(&rede());
    // The general configuration supplies default PIS and COFINS codes: an item without its own
    // code is reported only when the default is empty as well.
    const bool temCfg = abre(cfg, QStringLiteral("select cstpis,cstcofins from configgeral limit 0,1"));
    const QString cstPis = temCfg ? T(cfg, u"cstpis") : QString();
    const QString cstCofins = temCfg ? T(cfg, u"cstcofins") : QString();
    Consulta l(&rede());
    // With no lines, or a failed read, nothing is added to the list.
    if (!abre(l, QStringLiteral("select codigo,sittrib,natureza,icmssubstituicao,piscst,cofcst from ") + linhasTabela +
                     QStringLiteral(" where numero =") + Aspas(numero) + QStringLiteral(" and empresa=") + Aspas(empresa)))
        return;
    for (l.primeiro(); !l.eof(); l.proximo()) {
        const QString codigo = T(l, u"codigo");
        const QString natureza = T(l, u"natureza");
        const QString sittrib = T(l, u"sittrib");
        if (NaturezaEntrada(natureza))
            lista += QStringLiteral("A natureza de operação escolhida para o item [") + codigo +
                     QStringLiteral("]foi definida errada [") + natureza +
                     QStringLiteral("], o código para venda deve começar com 5, 6 ou 7!") + Fim;
        // The length tells the two kinds of code apart: three characters are a CST of the normal
        // regime, four a CSOSN of the Simples Nacional. So "060" is reported under CRT 1 and
        // "0102" under CRT 3, while other lengths and other CRT values pass this test.
        if (sittrib.isEmpty())
            lista += QStringLiteral("O código CST/CSOSN para o item [") + codigo +
                     QStringLiteral("] está vazio, o mesmo deve ser preenchido!") + Fim;
        else if (sittrib.size() == 3 && crt == u"1")
            lista += QStringLiteral("O código CST[") + sittrib + QStringLiteral("] é para regime normal no item [") + codigo +
                     QStringLiteral("] , que é incompatível para a configuração definida na NFCe[Simples nacional], "
                                    "verifique qual o código CRT correto ou altera o código de natureza do item!") +
                     Fim;
        else if (sittrib.size() == 4 && crt == u"3")
            lista += QStringLiteral("O código CST[") + sittrib +
                     QStringLiteral("] é para regime simples nacional no item [") + codigo +
                     QStringLiteral("] , que é incompatível para a configuração definida na NFCe[Regime Normal], "
                                    "verifique qual o código CRT correto ou altera o código de natureza do item!") +
                     Fim;
        if (T(l, u"piscst").isEmpty() && cstPis.isEmpty())
            lista += QStringLiteral("O código CST do pis para o item [") + codigo +
                     QStringLiteral("] está vazio, o mesmo deve ser preenchido ou defina código CST padrão para "
                                    "PIS e COFINS em configuração geral aba Nota Fiscal Eletrônica.") +
                     Fim;
        if (T(l, u"cofcst").isEmpty() && cstCofins.isEmpty())
            lista += QStringLiteral("O código CST do Cofins para o item [") + codigo +
                     QStringLiteral("] está vazio, o mesmo deve ser preenchido ou defina código CST padrão para "
                                    "PIS e COFINS em configuração geral aba Nota Fiscal Eletrônica!") +
                     Fim;
        // Any positive ICMS substitution value on the line is reported; zero passes.
        if (N(l, u"icmssubstituicao") > 0)
            lista += QStringLiteral("O item [") + codigo +
                     QStringLiteral("] está com alíquota de ICMS ST, o que não é permitido para NFCe, mesmo deve ser "
                                    "removido!") +
                     Fim;
        // Read once per line, by code and company. A product missing from the stock table leaves
        // `ncm` empty and is reported as lacking its NCM.
        Consulta p(&rede());
        const bool temProduto = abre(p, QStringLiteral("select ncm,cest from estoque where codigo=") + Aspas(codigo) +
                                            QStringLiteral(" and empresa=") + Aspas(empresa));
        const QString ncm = temProduto ? T(p, u"ncm") : QString();
        if (ncm.isEmpty())
            lista += QStringLiteral("O item [") + empresa + u' ' + codigo +
                     QStringLiteral("] está sem o código NCM/NBS no cadastro de estoque, deve ser preenchido !!!") + Fim;
        else if (ncm.size() != 2 && ncm.size() != 8 && ncm.size() != 9)
            lista += QStringLiteral("O ítem [") + empresa + u' ' + codigo +
                     QStringLiteral("] está com o código NCM/NBS no cadastro de estoque diferente do tamanho permitido "
                                    "que é 2, 8 ou 9)") +
                     Fim;
        // The CEST is optional: an empty one passes, a filled one must have exactly seven
        // characters.
        const QString cest = temProduto ? T(p, u"cest") : QString();
        if (!cest.isEmpty() && cest.size() != 7)
            lista += QStringLiteral("O item [") + codigo +
                     QStringLiteral("] está com o código CEST no cadastro de estoque diferente do tamanho 7 permitido !!!") +
                     Fim;
    }
}

}  // namespace

bool VerificarConfiguracaoNfce(const QString& empresa, const QString& numero, QString* mensagem, bool mostra) {
    // Cleared at the start, so after a true result the caller's text is empty rather than left
    // from an earlier check.
    if (mensagem) mensagem->clear();
    QString lista;
    QString crt;
    const QString arquivo = JuntaCaminho(PastaPrograma(), NomeConfiguracaoFiscal());
    // A missing configuration is one more entry in the list, not an early return: the company and
    // the lines are still checked, but `crt` stays empty and the technical responsible is not
    // looked at.
    if (!QFileInfo::exists(arquivo)) {
        lista += QStringLiteral(
                     "O sistema não foi configurado para emissão de nota, vá no movimento e abra a tela da NFCe para "
                     "realizar a configuração da mesma, lembre-se que antes disso deve ter instalado no seu computador o "
                     "certificado válido e ter solicitado na SEFAZ a sua liberação para a emissão de NFCe com isso será "
                     "fornecido dois códigos[ID CSC e CSC] que devem ser preenchido no sistema, na parte de cadastro de "
                     "sua empresa!") +
                 Fim;
    } else {
        const ArquivoIni ini(arquivo);
        crt = CrtDaEmpresa(empresa);
        // A state that refuses the note without the program's technical
        // responsible (rejection 972) is named here, before any number.
        const QString uf = ValorSql(QStringLiteral("select siglaestado from empresa where descricao=") + Aspas(empresa)).trimmed();
        if (UfExigeResponsavelTecnico(uf) &&
            SoNumeros(ini.le(SecaoResponsavelTecnico(), ChaveCnpjResponsavelTecnico())).trimmed().isEmpty())
            lista += QStringLiteral("O responsável técnico do sistema (CNPJ, contato, e-mail e telefone), que a secretaria do "
                                    "estado [") +
                     uf.toUpper() + QStringLiteral("] exige na nota, não foi preenchido na configuração da NFCe !!!") + Fim;
    }
    VerificaEmpresa(empresa, lista);

    // The first two letters of the number choose the tables. With another prefix both names stay
    // empty, and only the configuration, company, city and country are checked.
    const QString prefixo = numero.left(2).toUpper();
    QString cabecalho, linhas;
    if (prefixo == u"VN") cabecalho = QStringLiteral("venda"), linhas = QStringLiteral("vendadet");
    else if (prefixo == u"OS") cabecalho = QStringLiteral("os"), linhas = QStringLiteral("osdet");
    if (!cabecalho.isEmpty()) {
        Consulta h(&rede());
        if (abre(h, QStringLiteral("select cliente,natureza,modelo,emissao,descontototal from ") + cabecalho +
                        QStringLiteral(" where empresa=") + Aspas(empresa) + QStringLiteral(" and numero =") + Aspas(numero))) {
            for (h.primeiro(); !h.eof(); h.proximo()) {
                // Called before `VerificaLinhas` reads the same line table, so the lines are
                // checked as they stand after the calculation. A failure is added to the list and
                // the remaining checks still run.
                if (!CalcularIcmsItens(linhas, T(h, u"cliente"), empresa, numero, QString(), QString()))
                    lista += TextoImpostosNaoCalculados(numero) + Fim;
                if (N(h, u"descontototal") > 0) lista += QStringLiteral("A NFCe não comtempla desconto no total!") + Fim;
                const QString natureza = T(h, u"natureza");
                if (NaturezaEntrada(natureza))
                    lista += QStringLiteral("A natureza de operação escolhida no cabeçalho foi definida errada [") + natureza +
                             QStringLiteral("], o código para venda deve começar com 5, 6 ou 7!") + Fim;
                const QString modelo = T(h, u"modelo");
                // An empty model is accepted; a filled one must be 65, the NFCe.
                if (!modelo.isEmpty() && modelo != u"65")
                    lista += QStringLiteral("O modelo para a nota está errado verifique ") + modelo +
                             QStringLiteral(", somente 65 !") + Fim;
                VerificaLinhas(empresa, numero, linhas, crt, lista);
            }
        }
    }
    // The list is the only record of problems: anything that must block the note has to append
    // text to it.
    if (lista.trimmed().isEmpty()) return true;

    const QString texto = QStringLiteral("foi encontrado inconsistências no movimento de número[") + numero +
                          QStringLiteral("] e empresa[") + empresa +
                          QStringLiteral("] indicado para a geração da NFCe, que devem ser corrigidos antes da geração da "
                                         "nota: ") +
                          Fim + lista;
    // The log gets the text without the user's name, and gets it even when `mostra` is false; that
    // flag governs only the message box.
    RegistraLog(QStringLiteral("NFC ERRO"), texto);
    const QString saida = UsuarioLogado + QStringLiteral(", ") + texto;
    if (mensagem) *mensagem = saida;
    if (mostra) Mensagem(saida, QStringLiteral("Dados Incorretos!"), QStringLiteral("OK"));
    return false;
}

// Turns the note number held in a header into the form handed to the note screen. Digits that do
// not convert to a number return false and leave `passado` untouched; no digits at all count as
// zero and succeed.
bool NumeroNotaPassado(const QString& nf, QString* passado) {
    const QString digitos = SoNumeros(nf, 10).trimmed();
    bool ok = true;
    const qint64 n = digitos.isEmpty() ? 0 : digitos.toLongLong(&ok);
    if (!ok) return false;
    // What `TiraNumeros` gives for the same text is put after the number, so a suffix survives the
    // padding.
    if (passado) *passado = ZerosEsquerda(n, 8) + TiraNumeros(nf);
    return true;
}

// Copies the number of the movement's danfe row into the `nf` of its header, found by `recno`, and
// returns that number. An empty result means that there was no row, that the number did not
// convert or that the update failed; the caller cannot tell which.
QString SincronizaNotaMovimento(const QString& empresa, const QString& numero, const QString& recno) {
    Consulta d(&rede());
    if (!abre(d, QStringLiteral("select recno,notafiscal from danfe where empresa=") + Aspas(empresa) +
                     QStringLiteral(" and numero=") + Aspas(numero)))
        return QString();
    const QString digitos = SoNumeros(T(d, u"notafiscal"), 10).trimmed();
    bool ok = true;
    const qint64 n = digitos.isEmpty() ? 0 : digitos.toLongLong(&ok);
    if (!ok) return QString();
    // The test is case-sensitive and looks only at the start of the number; whatever does not
    // begin with "OS" updates the venda table.
    const QString tabela = numero.startsWith(QLatin1String("OS")) ? QStringLiteral("os") : QStringLiteral("venda");
    // The header stores the number with width 6, while the caller gets it with width 8: 123 is
    // stored as "000123" and returned as "00000123".
    if (!ExecutaSql(QStringLiteral("update ") + tabela + QStringLiteral(" set nf=") + Aspas(ZerosEsquerda(n, 6)) +
                    QStringLiteral(" where recno=") + Aspas(recno))) return QString();  // shown by the executor;
    return ZerosEsquerda(n, 8);
}

// Returns false as soon as a step refuses. `mensagem` is filled when the taxes or the check fail,
// but is left as it was when the header is not found or its number does not convert, so the caller
// must not count on a text after every false.
bool EmitirNfceMovimento(const QString& numero, const QString& empresa, const QString& tabela, bool minimiza,
                         const QString& chamador, QString* mensagem) {
    const QString cabecalho = tabela.trimmed().isEmpty() ? QStringLiteral("venda") : tabela.trimmed();
    Consulta h(&rede());
    if (!abre(h, QStringLiteral("select recno,nf,natureza,cliente from ") + cabecalho + QStringLiteral(" where empresa=") +
                     Aspas(empresa) + QStringLiteral(" and numero=") + Aspas(numero)))
        return false;
    // A number already in the header wins; only an empty one is looked for in danfe. Finding none
    // there does not stop the emission: the form is then opened with an empty number.
    QString nota;
    if (!T(h, u"nf").isEmpty()) {
        if (!NumeroNotaPassado(T(h, u"nf"), &nota)) return false;
    } else {
        nota = SincronizaNotaMovimento(empresa, numero, T(h, u"recno"));
    }
    // Done before the check, which reads the same items and should see their updated taxes.
    if (!AtualizarTributacaoItens(empresa, numero)) {
        if (mensagem) *mensagem = TextoImpostosNaoCalculados(numero);
        return false;
    }
    // With `mostra` false no box appears here; showing the text is left to the caller.
    if (!VerificarConfiguracaoNfce(empresa, numero, mensagem, false)) return false;
    const QString classe = QStringLiteral("TNotaFiscalEletronicaConsumidor");
    PedidoEntrada pedido;
    pedido.entrada = QStringLiteral("MostrarNotaFiscal");
    // The arguments go by position, so their order must match what the form's "MostrarNotaFiscal"
    // entry expects. The last two header values are still read from `h`, which therefore has to
    // stay open on its row up to here.
    pedido.argumentos = {chamador, nota, empresa, numero, T(h, u"natureza"), T(h, u"cliente"),
                         QStringLiteral("ESTOQUE"), QStringLiteral("codigo"), QStringLiteral("N"), QString()};
    pedido.modal = false;
    pedido.estado = minimiza ? 1 : 0;
    AbreEntrada(classe, pedido);
    // True says that the form was asked to open, not that the note was issued: the form is not
    // modal and the call does not wait for it.
    return true;
}

// Only movements whose `tiponota` is exactly "E" get a figure. The others return at once, without
// a query.
FiguraNota FiguraNotaMovimento(const QString& empresa, const QString& numero, const QString& nf, const QString& tiponota) {
    if (tiponota != u"E") return FiguraNota::Nenhuma;
    // Unlike the prefix tests above, "OS" is accepted anywhere in the number.
    if (!numero.contains(QLatin1String("OS"))) return FiguraDoStatus(DanfeMovimento(empresa, numero, nf));
    Consulta q(&rede());
    if (!abre(q, QStringLiteral("select nf, protocolo from os where empresa=") + Aspas(empresa) +
                     QStringLiteral(" and numero=") + Aspas(numero)))
        return FiguraNota::Nenhuma;
    // A service order takes its figure from the `nf` and `protocolo` of its own row, both read as
    // numbers; the `nf` argument serves only the danfe path.
    return FiguraDaOrdem(N(q, u"nf"), N(q, u"protocolo"));
}
