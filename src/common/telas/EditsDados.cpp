#include "common/telas/EditsDados.h"

#include "core/Datas.h"
#include "core/Dinheiro.h"
#include "core/Validacoes.h"
#include "platform/db/Consulta.h"
#include "platform/db/ValorRecusado.h"

#include <QKeyEvent>
#include <QPointer>

#include <stdexcept>

namespace {

// The refusal names the field (the edit's caption, once the binder has it)
// and the text typed, then says how to type it.
[[noreturn]] void Recusa(const Campo& campo, const QString& texto, const QString& explicacao) {
    throw ValorRecusado(campo.nome(), texto, ValorRecusado::Motivo::Outro, 0, explicacao);
}

int CasasPadrao(FormatoValor formato) {
    switch (formato) {
        case FormatoValor::Quantidade:
            return 3;
        default:
            return 2;
    }
}

// A number as it is shown, without its thousands points: the form the
// field's set-text handlers read.
QString SemMilhares(QString texto) { return texto.remove(u'.'); }

qint64 Potencia10(int n) {
    qint64 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

QString SoDigitos(const QString& texto) {
    QString d;
    for (const QChar c : texto)
        if (c.isDigit()) d += c;
    return d;
}

QString FormaEscrita(const QString& digitos) {
    if (digitos.size() == 11)
        return digitos.left(3) + u'.' + digitos.mid(3, 3) + u'.' + digitos.mid(6, 3) + u'-' + digitos.right(2);
    return digitos.left(2) + u'.' + digitos.mid(2, 3) + u'.' + digitos.mid(5, 3) + u'/' + digitos.mid(8, 4) + u'-' +
           digitos.right(2);
}

}  // namespace

// ---- EditValorDados -----------------------------------------------------------------

EditValorDados::EditValorDados(FormatoValor formato, QWidget* pai)
    : EditDados(pai), formato_(formato), casas_(CasasPadrao(formato)) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void EditValorDados::setCasas(int casas) {
    const int maximo = formato_ == FormatoValor::Monetario ? Dinheiro::Casas : Decimal10::Casas;
    if (casas < 0 || casas > maximo) throw std::invalid_argument("EditValorDados::setCasas: casas fora do intervalo");
    casas_ = casas;
    ligacao().recarrega();
}

QString EditValorDados::textoDoCampo(const Campo& campo) const {
    if (campo.isNull()) return QString();
    // The server's text of the number, so that a decimal column is read
    // exactly; a double column passes through its 15-digit text.
    const QString sql =
        campo.tipo() == TipoCampo::Real || campo.tipo() == TipoCampo::Inteiro ? campo.comoTextoSql() : QString();
    if (formato_ == FormatoValor::Monetario) {
        auto v = Dinheiro::deTextoSql(sql);
        if (!v) v = Dinheiro::deTexto(campo.comoTexto());
        if (v) return v->texto(casas_);
    } else {
        auto v = Decimal10::deTextoSql(sql);
        if (!v) v = Decimal10::deTexto(campo.comoTexto());
        if (v) return v->texto(casas_);
    }
    // Not a number we can read: shown as stored rather than hidden.
    return campo.comoTexto();
}

void EditValorDados::gravaTexto(const Campo& campo, const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) {
        campo.defineTexto(QString());
        return;
    }
    const QString exemplo =
        casas_ > 0 ? QStringLiteral("1.234,") + QStringLiteral("5678901234").left(casas_) : QStringLiteral("1.234");
    const QString invalido = QStringLiteral("digite como ") + exemplo + QStringLiteral(" !!!");
    const QString casasDemais = QStringLiteral("use no máximo ") + QString::number(casas_) +
                                (casas_ == 1 ? QStringLiteral(" casa decimal !!!") : QStringLiteral(" casas decimais !!!"));
    if (formato_ == FormatoValor::Monetario) {
        const auto v = Dinheiro::deTexto(t);
        if (!v) Recusa(campo, t, invalido);
        if (v->arredondado(casas_, Arredondamento::Trunca) != *v) Recusa(campo, t, casasDemais);
        campo.defineTexto(SemMilhares(v->texto(casas_)));
        return;
    }
    const auto v = Decimal10::deTexto(t);
    if (!v) Recusa(campo, t, invalido);
    if (v->unidades() % Potencia10(Decimal10::Casas - casas_) != 0) Recusa(campo, t, casasDemais);
    campo.defineTexto(SemMilhares(v->texto(casas_)));
}

// ---- EditDataDados ------------------------------------------------------------------

EditDataDados::EditDataDados(QWidget* pai) : EditDados(pai) { setPlaceholderText(QStringLiteral("dd/mm/aaaa")); }

QString EditDataDados::textoDoCampo(const Campo& campo) const {
    if (campo.isNull()) return QString();
    const QDate d = campo.comoData();
    return d.isValid() ? DataParaTexto(d) : campo.comoTexto();
}

void EditDataDados::gravaTexto(const Campo& campo, const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty() || DataEmBranco(texto)) {
        campo.defineTexto(QString());
        return;
    }
    // The strict reader of the date routines: a time typed here is not a
    // date, and an impossible day is refused instead of moved to the month's
    // end.
    const QString normal = NormalizaSeparadorData(t);
    const QDate d = normal.contains(u':') || normal.contains(u' ') ? QDate() : TextoParaDataHora(normal).date();
    if (!d.isValid() || d == QDate(1, 1, 1))
        Recusa(campo, t, QStringLiteral("digite uma data válida, dd/mm/aaaa !!!"));
    QString valor = DataParaTexto(d);
    if (campo.tipo() == TipoCampo::DataHora && !campo.isNull()) valor += u' ' + HoraParaTexto(campo.comoHora());
    campo.defineTexto(valor);
}

// ---- EditCpfCnpjDados ---------------------------------------------------------------

EditCpfCnpjDados::EditCpfCnpjDados(DocumentoPessoa documento, QWidget* pai) : EditDados(pai), documento_(documento) {}

void EditCpfCnpjDados::gravaTexto(const Campo& campo, const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) {
        campo.defineTexto(QString());
        return;
    }
    for (const QChar c : t)
        if (!c.isDigit() && c != u'.' && c != u'-' && c != u'/' && c != u' ')
            Recusa(campo, t, QStringLiteral("digite só os números, com ou sem pontos, traço e barra !!!"));
    const QString digitos = SoDigitos(t);
    bool cpf = documento_ == DocumentoPessoa::Cpf;
    if (documento_ == DocumentoPessoa::CpfOuCnpj) {
        if (digitos.size() != 11 && digitos.size() != 14)
            Recusa(campo, t, QStringLiteral("não é um CPF (11 dígitos) nem um CNPJ (14 dígitos) !!!"));
        cpf = digitos.size() == 11;
    }
    const QString nome = cpf ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
    const int tamanho = cpf ? 11 : 14;
    if (digitos.size() != tamanho)
        Recusa(campo, t, QStringLiteral("um ") + nome + QStringLiteral(" deve ter ") + QString::number(tamanho) +
                             QStringLiteral(" dígitos !!!"));
    if (!(cpf ? ValidaCpf(digitos) : ValidaCnpj(digitos)))
        Recusa(campo, t, nome + QStringLiteral(" inválido: os dígitos verificadores não conferem !!!"));
    const QString escrito = FormaEscrita(digitos);
    const bool cabe = campo.tipo() != TipoCampo::Texto || campo.tamanho() <= 0 || campo.tamanho() >= escrito.size();
    campo.defineTexto(cabe ? escrito : digitos);
}

// ---- ComboPesquisaDados -------------------------------------------------------------

ComboPesquisaDados::ComboPesquisaDados(QWidget* pai) : ComboDados(pai) {}

bool ComboPesquisaDados::carregaLista(Conexao* conexao, const QString& tabela, const QString& colunaValor,
                                      const QString& colunaMostrada, const QString& filtro) {
    erro_.clear();
    QStringList textos, valores;
    const QString mostrada = colunaMostrada.isEmpty() ? colunaValor : colunaMostrada;
    if (!conexao || !NomeSqlValido(tabela) || !NomeSqlValido(colunaValor) || !NomeSqlValido(mostrada)) {
        erro_ = QStringLiteral("Tabela ou coluna inválida na lista de ") + tabela;
    } else {
        Consulta q(conexao);
        q.setSql(
            ComandoPesquisa(colunaValor + u',' + mostrada, tabela, filtro, QString(), QString(), mostrada, QString()));
        if (!q.abre()) {
            erro_ = q.erro().mensagem;
        } else {
            const Campo valor = q.campo(0), texto = q.campo(1);
            for (q.primeiro(); !q.eof(); q.proximo()) {
                valores << valor.comoTexto();
                textos << texto.comoTexto();
            }
        }
    }
    setItens(textos, valores);
    return erro_.isEmpty();
}

// ---- EditPesquisaDados --------------------------------------------------------------

EditPesquisaDados::EditPesquisaDados(QWidget* pai) : EditDados(pai) {}

void EditPesquisaDados::setPesquisa(const ArgumentosPesquisaF3& argumentos) {
    argumentos_ = argumentos;
    argumentos_.campo = Campo();
    argumentos_.controle = nullptr;
}

bool EditPesquisaDados::pesquisa() {
    if (argumentos_.tabela.isEmpty() || !ligacao().editavel()) return false;
    const ArgumentosPesquisaF3& a = argumentos_;
    // The window is modal: its form may be closed meanwhile.
    const QPointer<EditPesquisaDados> vivo(this);
    const QString escolhido = PesquisaF3(a.tabela, a.conexao, a.coluna1, a.coluna2, a.coluna3, a.titulo, a.largura1,
                                         a.largura2, a.largura3, a.largura, Campo(), a.colunaChave, a.filtro, nullptr,
                                         a.colunaExtra, a.duploClique, a.tabelaEditor, a.direito);
    if (!vivo || escolhido.isEmpty()) return false;
    setText(escolhido);
    ligacao().alteradoPeloUsuario();
    return ligacao().confirma();
}

void EditPesquisaDados::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_F3 && evento->modifiers() == Qt::NoModifier && !argumentos_.tabela.isEmpty()) {
        pesquisa();
        return;
    }
    EditDados::keyPressEvent(evento);
}
