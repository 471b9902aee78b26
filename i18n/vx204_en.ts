<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_BR">
<context>
    <name>ConnPage</name>
    <message>
        <source>Conectar</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Num/Asc-II</source>
        <translation>Num/ASCII</translation>
    </message>
    <message>
        <source>Hexa/Dec</source>
        <translation>Hex/Dec</translation>
    </message>
    <message>
        <source>16 bits Adresses</source>
        <translation>16-bit addresses</translation>
    </message>
    <message>
        <source>Idioma</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>&amp;Terminal</source>
        <translation>&amp;Terminal</translation>
    </message>
    <message>
        <source>Desconectar</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Failed to store settings</source>
        <translation>Failed to store settings</translation>
    </message>
    <message>
        <source>A tradução para o inglês não pôde ser carregada</source>
        <translation>The English translation could not be loaded</translation>
    </message>
</context>
<context>
    <name>DtmfPage</name>
    <message>
        <source>Tira Gancho</source>
        <translation>Off Hook</translation>
    </message>
    <message>
        <source>Poe Gancho</source>
        <translation>On Hook</translation>
    </message>
    <message>
        <source>Silencio</source>
        <translation>Silence</translation>
    </message>
    <message>
        <source>Modo Continuo</source>
        <translation>Continuous Tone</translation>
    </message>
    <message>
        <source>Modo Pulsado</source>
        <translation>Pulsed Tone</translation>
    </message>
</context>
<context>
    <name>GatewayPanel</name>
    <message>
        <source>CONECTAR</source>
        <translation>CONNECT</translation>
    </message>
    <message>
        <source>ALTER IP/PORT não enviado: MAC, IP e PORT passam de %1 bytes</source>
        <translation>ALTER IP/PORT not sent: MAC, IP and PORT exceed %1 bytes</translation>
    </message>
    <message>
        <source>Mais de %1 gateways responderam: os demais não foram listados</source>
        <translation>More than %1 gateways answered: the others were not listed</translation>
    </message>
    <message>
        <source>DESCONECTAR</source>
        <translation>DISCONNECT</translation>
    </message>
</context>
<context>
    <name>GpioPage</name>
    <message>
        <source>BAIXO (0)</source>
        <translation>LOW (0)</translation>
    </message>
    <message>
        <source>ALTO (1)</source>
        <translation>HIGH (1)</translation>
    </message>
    <message>
        <source>Erro CMD</source>
        <translation>CMD Error</translation>
    </message>
    <message>
        <source>PINO</source>
        <translation>PIN</translation>
    </message>
    <message>
        <source>NIVEL</source>
        <translation>LEVEL</translation>
    </message>
    <message>
        <source>LE PINO</source>
        <translation>READ PIN</translation>
    </message>
    <message>
        <source>VERIF PINO</source>
        <translation>CHECK PIN</translation>
    </message>
    <message>
        <source>ESCREVE PINO</source>
        <translation>WRITE PIN</translation>
    </message>
    <message>
        <source>CONFIG PINO</source>
        <translation>CONFIG PIN</translation>
    </message>
</context>
<context>
    <name>LoraPage</name>
    <message>
        <source>LE LORA</source>
        <translation>READ LORA</translation>
    </message>
    <message>
        <source>PROGRAMA LORA</source>
        <translation>WRITE LORA</translation>
    </message>
    <message>
        <source>CLASSE</source>
        <translation>CLASS</translation>
    </message>
    <message>
        <source>CLASSE A</source>
        <translation>CLASS A</translation>
    </message>
    <message>
        <source>CLASSE B (RSV)</source>
        <translation>CLASS B (RSV)</translation>
    </message>
    <message>
        <source>CLASSE C</source>
        <translation>CLASS C</translation>
    </message>
    <message>
        <source>JANELA</source>
        <translation>WINDOW</translation>
    </message>
    <message>
        <source>PROGRAMA CLASSE</source>
        <translation>WRITE CLASS</translation>
    </message>
    <message>
        <source>VERIFICA CLASSE</source>
        <translation>CHECK CLASS</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
</context>
<context>
    <name>MessagePage</name>
    <message>
        <source>insira aqui a mensagem!</source>
        <translation>Type the message here!</translation>
    </message>
    <message>
        <source>Enviar</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>ID Destino</source>
        <translation>Destination ID</translation>
    </message>
    <message>
        <source>Comando</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>Mensagem não enviada: o caractere &quot;%1&quot; (U+%2) não existe em Windows-1252.</source>
        <translation>Message not sent: the character &quot;%1&quot; (U+%2) does not exist in Windows-1252.</translation>
    </message>
</context>
<context>
    <name>ParadoxPage</name>
    <message>
        <source>COMANDO</source>
        <translation>COMMAND</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; is not a valid integer value</translation>
    </message>
</context>
<context>
    <name>StationTiles</name>
    <message>
        <source>identificando</source>
        <translation>identifying</translation>
    </message>
    <message>
        <source>APROVADO</source>
        <translation>PASSED</translation>
    </message>
    <message>
        <source>REPROVADO em %1: %2</source>
        <translation>FAILED at %1: %2</translation>
    </message>
    <message>
        <source>REPROVADO: %1</source>
        <translation>FAILED: %1</translation>
    </message>
    <message>
        <source>já aprovado</source>
        <translation>already passed</translation>
    </message>
</context>
<context>
    <name>TestPage</name>
    <message>
        <source>RUÍDO</source>
        <translation>NOISE</translation>
    </message>
    <message>
        <source>RUÍDO LOCAL</source>
        <translation>LOCAL NOISE</translation>
    </message>
    <message>
        <source>RSSI REMOTO (Produção)</source>
        <translation>REMOTE RSSI (Production)</translation>
    </message>
    <message>
        <source>ESPECTRO</source>
        <translation>SPECTRUM</translation>
    </message>
    <message>
        <source>Teste Gerador (PRODUÇÃO)</source>
        <translation>Generator Test (PRODUCTION)</translation>
    </message>
    <message>
        <source>Temperatura</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>Limpa Tabela Repeticao(190)</source>
        <translation>Clear Repeater Table(190)</translation>
    </message>
    <message>
        <source>ALARME N-BYTES (01)</source>
        <translation>ALARM N-BYTES (01)</translation>
    </message>
    <message>
        <source>ANALISE-SINCRONISMO</source>
        <translation>SYNC-ANALYSIS</translation>
    </message>
    <message>
        <source>HISTOGRAMA</source>
        <translation>HISTOGRAM</translation>
    </message>
    <message>
        <source>PULSA RLY</source>
        <translation>PULSE RLY</translation>
    </message>
    <message>
        <source>DESLIGA SS   [136-2]</source>
        <translation>SS OFF        [136-2]</translation>
    </message>
    <message>
        <source>LIGA SS          [136-3]</source>
        <translation>SS ON          [136-3]</translation>
    </message>
    <message>
        <source>PERDE SYNC [136-5]</source>
        <translation>DROP SYNC [136-5]</translation>
    </message>
    <message>
        <source>LIGA PTO-PTO [136-6]</source>
        <translation>PT-PT ON   [136-6]</translation>
    </message>
    <message>
        <source>DES PTO-PTO [136-7]</source>
        <translation>PT-PT OFF  [136-7]</translation>
    </message>
    <message>
        <source>Tab Gateway</source>
        <translation>Gateway Table</translation>
    </message>
    <message>
        <source>LIGA REP TLI [136-10]</source>
        <translation>TLI REP ON  [136-10]</translation>
    </message>
    <message>
        <source>DES REP TLI  [136-11]</source>
        <translation>TLI REP OFF [136-11]</translation>
    </message>
    <message>
        <source>50 CANAIS      [136-12]</source>
        <translation>50 CHANNELS [136-12]</translation>
    </message>
    <message>
        <source>35 CANAIS      [136-13]</source>
        <translation>35 CHANNELS [136-13]</translation>
    </message>
    <message>
        <source>EVENTO_SENSOR [10]</source>
        <translation>SENSOR_EVENT [10]</translation>
    </message>
    <message>
        <source>RÁDIO_BARRAMENTO</source>
        <translation>BUS_RADIO</translation>
    </message>
    <message>
        <source>Repete</source>
        <translation>Repeat</translation>
    </message>
    <message>
        <source>0,1s</source>
        <translation>0.1s</translation>
    </message>
    <message>
        <source>0,2s</source>
        <translation>0.2s</translation>
    </message>
    <message>
        <source>0,3s</source>
        <translation>0.3s</translation>
    </message>
    <message>
        <source>0,4s</source>
        <translation>0.4s</translation>
    </message>
    <message>
        <source>0,5s</source>
        <translation>0.5s</translation>
    </message>
    <message>
        <source>0,6s</source>
        <translation>0.6s</translation>
    </message>
    <message>
        <source>0,7s</source>
        <translation>0.7s</translation>
    </message>
    <message>
        <source>0,8s</source>
        <translation>0.8s</translation>
    </message>
    <message>
        <source>0,9s</source>
        <translation>0.9s</translation>
    </message>
    <message>
        <source>1,5s</source>
        <translation>1.5s</translation>
    </message>
    <message>
        <source>Cabecalho</source>
        <translation>Header</translation>
    </message>
    <message>
        <source>Resposta Auto</source>
        <translation>Auto Reply</translation>
    </message>
    <message>
        <source>Repete apos Resposta</source>
        <translation>Repeat after Reply</translation>
    </message>
    <message>
        <source>Teste de Comunicação</source>
        <translation>Communication Test</translation>
    </message>
    <message>
        <source>Mostra 39</source>
        <translation>Show 39</translation>
    </message>
    <message>
        <source>IDA</source>
        <translation>OUT</translation>
    </message>
    <message>
        <source>VOLTA</source>
        <translation>BACK</translation>
    </message>
    <message>
        <source>EVENTO</source>
        <translation>EVENT</translation>
    </message>
    <message>
        <source>Sequencial</source>
        <translation>Sequential</translation>
    </message>
    <message>
        <source>GERA EVENTO</source>
        <translation>MAKE EVENT</translation>
    </message>
    <message>
        <source>Produção</source>
        <translation>Production</translation>
    </message>
    <message>
        <source>ENLACE…</source>
        <translation>LINK…</translation>
    </message>
    <message>
        <source>Qualidade do enlace: gráfico ao vivo e mapa da malha</source>
        <translation>Link quality: live chart and mesh map</translation>
    </message>
</context>
<context>
    <name>TranspPage</name>
    <message>
        <source>CMD TRANSP</source>
        <translation>TRANSP CMD</translation>
    </message>
    <message>
        <source>VERIF</source>
        <translation>CHECK</translation>
    </message>
</context>
</TS>
