/*
 * Resolves which printer the program prints on and keeps the choice in one file-local name,
 * checked against the installed list again whenever it is asked for. Names are compared trimmed
 * and upper-cased, while the current printer is held in its installed spelling. A selection goes
 * from SelecionaImpressora through ImpressoraDisponivel to EscolheImpressora, which branches to
 * VerificaImpressoraPadrao for "laser" and to DefineImpressoraDos otherwise. Availability is
 * judged on NomeImpressora, filled on first need, so a printer installed later is found there only
 * after MontaImpressoras runs again.
 */
#include "core/Impressoras.h"

#include "core/Conversoes.h"
#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "platform/sys/ListaImpressoras.h"
#include "platform/sys/ArquivoIni.h"
#include "platform/sys/Caminhos.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSysInfo>

namespace {

// Empty until the first question or after a reset; an empty name matches no printer, which sends
// ImpressoraCorrente on to the stored default.
QString impressoraCorrente;

QString Normaliza(const QString& nome) { return nome.trimmed().toUpper(); }

}  // namespace

int IndiceImpressora(const QStringList& lista, const QString& nome) {
    const QString procurado = Normaliza(nome);
    // A blank name must not match a blank entry of the list.
    if (procurado.isEmpty())
        return -1;
    for (int i = 0; i < lista.size(); ++i)
        if (Normaliza(lista[i]) == procurado)
            return i;
    return -1;
}

namespace {

// The installed spelling of a name, or empty when it is not installed.
QString Instalada(const QString& nome) {
    const QStringList lista = ImpressorasDisponiveis();
    const int i = IndiceImpressora(lista, nome);
    return i < 0 ? QString() : lista[i];
}

// With the host name in the section, one settings file in the program folder can hold a separate
// default for each machine.
QString SecaoMaquina() { return QStringLiteral("Maquina ") + QSysInfo::machineHostName(); }

}  // namespace

// ---- per-machine settings -------------------------------------------------------------

QString ArquivoConfigImpressora() { return JuntaCaminho(PastaPrograma(), QStringLiteral("impressora.ini")); }

QString ImpressoraPadraoPrograma() {
    const ArquivoIni ini(ArquivoConfigImpressora());
    return ini.le(SecaoMaquina(), QStringLiteral("ImpressoraPadrao")).trimmed();
}

bool GravaImpressoraPadraoPrograma(const QString& nome) {
    ArquivoIni ini(ArquivoConfigImpressora());
    ini.escreve(SecaoMaquina(), QStringLiteral("ImpressoraPadrao"), nome.trimmed());
    return ini.grava(ArquivoConfigImpressora());
}

// ---- the printer object ----------------------------------------------------------------

QString ImpressoraCorrente() {
    // Each candidate passes through Instalada, so a remembered or stored printer that has since
    // been removed comes back empty and the next one is tried.
    QString nome = Instalada(impressoraCorrente);
    if (nome.isEmpty())
        nome = Instalada(ImpressoraPadraoPrograma());
    if (nome.isEmpty())
        nome = Instalada(ImpressoraPadraoSistema());
    if (nome.isEmpty())
        nome = ImpressoraPdfInterna;
    // The fallback is remembered too: if the chosen printer disappears and later returns, the
    // program stays on the fallback until another choice or a reset.
    impressoraCorrente = nome;
    return nome;
}

bool DefineImpressoraCorrente(const QString& nome) {
    const QString instalada = Instalada(nome);
    if (instalada.isEmpty())
        return false;
    // Keeps the installed spelling, not the caller's: "hp laser " is stored as "HP Laser". The
    // settings file is not touched, so this choice lasts only for the run.
    impressoraCorrente = instalada;
    return true;
}

void ReiniciaImpressoraCorrente() { impressoraCorrente.clear(); }

// ---- routines ---------------------------------------------------------------------------

void MontaImpressoras() {
    // No entry is skipped or reordered, because positions found in this list are later used as
    // positions in ImpressorasDisponiveis().
    NomeImpressora.clear();
    for (const QString& nome : ImpressorasDisponiveis())
        NomeImpressora << Normaliza(nome);
}

void AtualizaNomeImpressoraPadrao() {
    const QString nome = ImpressoraCorrente();
    if (FormProceda && !nome.isEmpty())
        FormProceda->NomeImpressoraPadrao = nome;
}

QString NomeImpressoraAtual() {
    AtualizaNomeImpressoraPadrao();
    return Normaliza(ImpressoraCorrente());
}

bool DefineImpressoraPadrao() {
    if (!FormProceda)
        return true;
    // The range is checked on the 64-bit value before the cast to int, so a huge number cannot
    // wrap round into a valid position.
    const qint64 indice = TextoParaInteiro(FormProceda->ImpressoraNova);
    const QStringList lista = ImpressorasDisponiveis();
    if (indice < 0 || indice >= lista.size())
        return true;
    const QString nome = lista[int(indice)];
    // Set before the file is written, so a failed save still leaves this run printing on the
    // chosen printer.
    impressoraCorrente = nome;
    FormProceda->NomeImpressoraPadrao = nome;
    if (!GravaImpressoraPadraoPrograma(nome)) {
        RegistraLog(QStringLiteral("Impressora Padrão"),
                    QStringLiteral("Não foi possível gravar a impressora padrão [") + nome + QStringLiteral("] em ") +
                        ArquivoConfigImpressora());
        return false;
    }
    return true;
}

void VerificaImpressoraPadrao(const QString& nome) {
    if (!FormProceda)
        return;
    FormProceda->MostrarAvisoProcesso(QStringLiteral("Verificando Impressora Padrão"));
    // When the named printer is already current, the whole block is skipped and the stored default
    // is not rewritten.
    if (NomeImpressoraAtual() != Normaliza(nome)) {
        if (NomeImpressora.isEmpty())
            MontaImpressoras();
        const int indice = IndiceImpressora(NomeImpressora, nome);
        // DefineImpressoraPadrao takes its input from this field, so it must be set first: the
        // third printer gives "2", and an absent one gives "-1", which makes that call return
        // without a change.
        FormProceda->ImpressoraNova = QString::number(indice);
        if (indice >= 0)
            DefineImpressoraCorrente(nome);
        DefineImpressoraPadrao();
    }
    FormProceda->MostrarAvisoProcesso(QString());
}

void LeTamanhoPapel() {
    if (!FormProceda)
        return;
    const QSizeF papel = PapelImpressora(ImpressoraCorrente());
    FormProceda->ComprimentoPapelImpressora = QString::number(qRound(papel.width()));
    FormProceda->AlturaPapelImpressora = QString::number(qRound(papel.height()));
}

void DefineImpressoraDos(const QString& nome, int indice) {
    if (!FormProceda)
        return;
    const QString aparado = nome.trimmed();
    if (NomeImpressora.isEmpty())
        MontaImpressoras();
    if (!aparado.isEmpty()) {
        FormProceda->PrintDos.PrinterName = aparado;
        FormProceda->ImpressoraNova = QString::number(IndiceImpressora(NomeImpressora, aparado));
    } else if (indice >= 0) {
        FormProceda->ImpressoraNova = QString::number(indice);
    }
    // With a blank name and a negative indice nothing was written above, so the position left by
    // the previous choice is read back here.
    const qint64 posicao = TextoParaInteiro(FormProceda->ImpressoraNova);
    // Not installed: the program keeps printing where it printed.
    if (posicao < 0)
        return;
    const QStringList lista = ImpressorasDisponiveis();
    if (posicao < lista.size())
        DefineImpressoraCorrente(lista[int(posicao)]);
    // Applied after the position, so the name wins if the installed list has changed since
    // NomeImpressora was filled.
    if (!aparado.isEmpty())
        DefineImpressoraCorrente(aparado);
    FormProceda->PrintDos.PrinterName = aparado;
    LeTamanhoPapel();
    // LeTamanhoPapel must have just rewritten both fields, or the factor would be applied twice. A
    // width of 215.9 is rounded to "216" there and becomes "2160" here.
    FormProceda->ComprimentoPapelImpressora = QString::number(TextoParaInteiro(FormProceda->ComprimentoPapelImpressora) * 10);
    FormProceda->AlturaPapelImpressora = QString::number(TextoParaInteiro(FormProceda->AlturaPapelImpressora) * 10);
}

bool ImpressoraDisponivel(const QString& nome, const QString& avisa, const QString& operacao) {
    if (nome.trimmed().isEmpty())
        return false;
    if (NomeImpressora.isEmpty())
        MontaImpressoras();
    if (IndiceImpressora(NomeImpressora, nome) >= 0)
        return true;
    const QString op = operacao.toLower();
    // The operation is searched for inside the list text. Every string contains the empty one, so
    // an empty operation is tested apart to keep its message.
    if (avisa == u"S" && (op.isEmpty() || !QStringLiteral("tablet,terminal,pocket").contains(op)))
        Mensagem(UsuarioLogado + QStringLiteral(", a impressora [") + nome +
                     QStringLiteral("] não foi encontrada na lista de impressoras disponiveis não será possível Imprimir !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 255, 5);
    RegistraLog(operacao, QStringLiteral("Impressora [") + nome +
                              QStringLiteral("] não encontrada na relação de impressoras disponiveis para o micro [") +
                              NumeroMaquina + QStringLiteral("]"));
    return false;
}

namespace {

void EscolheImpressora(const QString& nome, const QString& tipo) {
    const QString aparado = nome.trimmed();
    if (FormProceda)
        FormProceda->PrintDos.PrinterName = aparado;
    if (tipo.trimmed().compare(QStringLiteral("laser"), Qt::CaseInsensitive) == 0) {
        // A name that is not installed arrives as empty text, gets index -1 and leaves the current
        // printer as it was.
        VerificaImpressoraPadrao(Instalada(aparado));
    } else {
        NomeImpressoraBruta = Instalada(aparado);
        DefineImpressoraDos(aparado, -1);
    }
}

}  // namespace

bool SelecionaImpressora(const QString& nome, const QString& operacao, const QString& tipo) {
    // A blank name goes to the fallbacks silently; a name that is not installed is first reported
    // and logged, then the fallbacks are tried.
    if (!nome.trimmed().isEmpty() && ImpressoraDisponivel(nome, QStringLiteral("S"), operacao)) {
        EscolheImpressora(nome, tipo);
        if (FormProceda)
            FormProceda->PrintDos.LerImpressoraPadrao();
        return true;
    }
    // Calling an unset std::function throws, hence the test; value() gives an empty text when the
    // list has fewer than two names.
    const QStringList preConta = ImpressorasPreContaGancho ? ImpressorasPreContaGancho() : QStringList();
    const QString local = preConta.value(0).trimmed();
    const QString rede = preConta.value(1).trimmed();
    if (!local.isEmpty()) {
        if (ImpressoraDisponivel(local, QStringLiteral("S"), operacao)) {
            EscolheImpressora(local, tipo);
            return true;
        }
        if (FormProceda)
            FormProceda->PrintDos.LerImpressoraPadrao();
        // A local printer that is configured but not installed ends the search: the network one is
        // tried only when the local name is blank.
        return false;
    }
    if (!rede.isEmpty() && ImpressoraDisponivel(rede, QStringLiteral("S"), operacao)) {
        EscolheImpressora(rede, tipo);
        return true;
    }
    return false;
}
