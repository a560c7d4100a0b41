<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="id" sourcelanguage="en">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>Pilih warna</translation>
    </message>
</context>
<context>
    <name>DialogSettings</name>
    <message>
        <source>Never</source>
        <translation>Tidak pernah</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Harian</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Mingguan</translation>
    </message>
    <message>
        <source>Every 2 weeks</source>
        <translation>Setiap 2 minggu</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>Bulanan</translation>
    </message>
    <message>
        <source>Quiet (default)</source>
        <translation>Senyap (bawaan)</translation>
    </message>
    <message>
        <source>Verbose (console)</source>
        <translation>Terperinci (konsol)</translation>
    </message>
    <message>
        <source>Verbose (log file)</source>
        <translation>Terperinci (berkas log)</translation>
    </message>
    <message>
        <source>Very verbose (console)</source>
        <translation>Sangat terperinci (konsol)</translation>
    </message>
    <message>
        <source>Very verbose (log file)</source>
        <translation>Sangat terperinci (berkas log)</translation>
    </message>
    <message>
        <source>Debug (console)</source>
        <translation>Debug (konsol)</translation>
    </message>
    <message>
        <source>Debug (log file)</source>
        <translation>Debug (berkas log)</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Pengaturan</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Kotak dialog</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Tata letak</translation>
    </message>
    <message>
        <source>Preview on the &amp;left</source>
        <translation>Pratinjau di &amp;kiri</translation>
    </message>
    <message>
        <source>Pre&amp;view on right side</source>
        <translation>Pratinjau di ka&amp;nan</translation>
    </message>
    <message>
        <source>Show institution logos</source>
        <translation>Tampilkan logo institusi</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Tema</translation>
    </message>
    <message>
        <source>&amp;Default</source>
        <translation>&amp;Bawaan</translation>
    </message>
    <message>
        <source>Dar&amp;k</source>
        <translation>&amp;Gelap</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/I&gt;</source>
        <translation>&lt;i&gt;(Perlu dimulai ulang)&lt;/I&gt;</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Bahasa</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Pratinjau</translation>
    </message>
    <message>
        <source>Timeout (seconds)</source>
        <translation>Batas waktu (detik)</translation>
    </message>
    <message>
        <source>Always enable preview zooming</source>
        <translation>Selalu izinkan zoom pada pratinjau</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Warning: preview may be inaccurate&lt;br/&gt;if checked.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-style:italic;&quot;&gt;(Peringatan: jika dicentang, pratinjau&lt;br/&gt;mungkin tidak akurat.)&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Dialogs</source>
        <translation>Kotak dialog</translation>
    </message>
    <message>
        <source>Use native color dialog</source>
        <translation>Gunakan dialog warna bawaan sistem</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Antarmuka</translation>
    </message>
    <message>
        <source>Internet updates</source>
        <translation>Pembaruan dari internet</translation>
    </message>
    <message>
        <source>Update now</source>
        <translation>Perbarui sekarang</translation>
    </message>
    <message>
        <source>Output messages</source>
        <translation>Pesan keluaran</translation>
    </message>
    <message>
        <source>Notify when scheduled update fails</source>
        <translation>Beri tahu jika pembaruan terjadwal gagal</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Lainnya</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Check to use Native/OS color dialog, uncheck to use Qt&apos;s</source>
        <translation>Centang untuk memakai dialog warna bawaan sistem operasi, hapus centang untuk memakai dialog Qt</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>Pilih berkas</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;Pilih sebuah filter&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>Kesalahan saat mengurai parameter filter

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;Tanpa parameter&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>Filter yang tersedia (%1)</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Terlihat</translation>
    </message>
    <message>
        <source>Cannot find this fave&apos;s original filter
</source>
        <translation>Filter asli favorit ini tidak ditemukan
</translation>
    </message>
    <message>
        <source>Unknown filter</source>
        <translation>Filter tidak dikenal</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Form</source>
        <translation>Formulir</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>Ganti nama favorit</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Hapus favorit</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>Gandakan favorit</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Tambah favorit</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Favorit&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>Yakin ingin menghapus favorit berikut?

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>Pilih folder</translation>
    </message>
</context>
<context>
    <name>HeadlessProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>Gambar #%1 yang dihasilkan filter memiliki %2 kanal
(seharusnya paling banyak 4)</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>None</source>
        <translation>Tidak ada</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>Aktif (bawaan)</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Semua</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>Aktif dan di bawahnya</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>Aktif dan di atasnya</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>Semua yang terlihat</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>Semua yang tidak terlihat</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>Timpa (bawaan)</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>Lapisan baru</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>Lapisan aktif baru</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Gambar baru</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>Keluaran ke-1 (bawaan)</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>Keluaran ke-2</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>Keluaran ke-3</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>Keluaran ke-4</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>Keluaran ke-1 -&gt; ke-2</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>Keluaran ke-1 -&gt; ke-3</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>Keluaran ke-1 -&gt; ke-4</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>Semua keluaran</translation>
    </message>
    <message>
        <source>GroupBox</source>
        <translation>Kotak grup</translation>
    </message>
    <message>
        <source>Input / Output</source>
        <translation>Masukan / Keluaran</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>Lapisan masukan</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>Mode keluaran</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>Mode pratinjau</translation>
    </message>
    <message>
        <source>Input / Preview</source>
        <translation>Masukan / Pratinjau</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Masukan</translation>
    </message>
    <message>
        <source>Output / Preview</source>
        <translation>Keluaran / Pratinjau</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Keluaran</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulir</translation>
    </message>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;(Perlu dimulai ulang)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>Bawaan sistem (%1)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Internet</source>
        <translation>Internet</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Download filter definitions from remote sources&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Unduh definisi filter dari sumber jarak jauh&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Pratinjau</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Enable/disable preview&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(right click on preview image for instant swapping)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Aktifkan/nonaktifkan pratinjau&lt;br/&gt;(Ctrl+P)&lt;br/&gt;(klik kanan pada gambar pratinjau untuk beralih seketika)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>Pengaturan...</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Label teks</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Batal</translation>
    </message>
    <message>
        <source>&amp;Fullscreen</source>
        <translation>&amp;Layar penuh</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Terapkan</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formulir</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Tambah favorit</translation>
    </message>
    <message>
        <source>Reset parameters to default values</source>
        <translation>Kembalikan parameter ke nilai bawaan</translation>
    </message>
    <message>
        <source>Copy V&apos;AMO command to clipboard</source>
        <translation>Salin perintah V&apos;AMO ke papan klip</translation>
    </message>
    <message>
        <source>Rename fave</source>
        <translation>Ganti nama favorit</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Hapus favorit</translation>
    </message>
    <message>
        <source>Expand/Collapse all</source>
        <translation>Bentangkan/ciutkan semua</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;, the image filters of the vamo language for GIMP,&lt;br/&gt;written and maintained by the vamo_qt developers.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;V&apos;AMO-Qt&lt;/b&gt;, filter gambar dari bahasa vamo untuk GIMP,&lt;br/&gt;ditulis dan dikelola oleh para pengembang vamo_qt.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Selection mode</source>
        <translation>Mode seleksi</translation>
    </message>
    <message>
        <source>Update filters</source>
        <translation>Perbarui filter</translation>
    </message>
    <message>
        <source>Import faves</source>
        <translation>Impor favorit</translation>
    </message>
    <message>
        <source>Do you want to import faves from file below?&lt;br/&gt;%1</source>
        <translation>Impor favorit dari berkas di bawah ini?&lt;br/&gt;%1</translation>
    </message>
    <message>
        <source>Don&apos;t ask again</source>
        <translation>Jangan tanya lagi</translation>
    </message>
    <message>
        <source>Filters update could not be achieved</source>
        <translation>Filter tidak dapat diperbarui</translation>
    </message>
    <message>
        <source>Filter definitions have been updated.</source>
        <translation>Definisi filter telah diperbarui.</translation>
    </message>
    <message>
        <source>No download was needed.</source>
        <translation>Tidak ada yang perlu diunduh.</translation>
    </message>
    <message>
        <source>The update could not be achieved&lt;br&gt;because of the following errors:&lt;br&gt;</source>
        <translation>Pembaruan tidak dapat diselesaikan&lt;br&gt;karena kesalahan berikut:&lt;br&gt;</translation>
    </message>
    <message>
        <source>Update error</source>
        <translation>Kesalahan pembaruan</translation>
    </message>
    <message>
        <source>Update completed</source>
        <translation>Pembaruan selesai</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Konfirmasi</translation>
    </message>
    <message>
        <source>A vamo command is running.&lt;br&gt;Do you really want to close the plugin?</source>
        <translation>Perintah vamo sedang berjalan.&lt;br&gt;Yakin ingin menutup plugin?</translation>
    </message>
    <message>
        <source>Waiting for cancelled jobs...</source>
        <translation>Menunggu tugas yang dibatalkan...</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Kesalahan</translation>
    </message>
</context>
<context>
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulir</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Perbarui</translation>
    </message>
    <message>
        <source>Ctrl+Return</source>
        <translation>Ctrl+Return</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulir</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Hentikan</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Label teks</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>Kemajuan plugin V&apos;AMO-Qt</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>Memperbarui filter...</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Memproses %1]</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>TextLabel</source>
        <translation>Label teks</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Batal</translation>
    </message>
    <message>
        <source>V&apos;AMO-Qt Plug-in progression</source>
        <translation>Kemajuan plugin V&apos;AMO-Qt</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 detik</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Memproses %1]</translation>
    </message>
    <message>
        <source>%1 KiB</source>
        <translation>%1 KiB</translation>
    </message>
    <message>
        <source>%1 MiB</source>
        <translation>%1 MiB</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[Memproses %1 | %2]</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Frame</source>
        <translation>Bingkai</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Cari</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>Cari di daftar filter (%1)</translation>
    </message>
</context>
<context>
    <name>Updater</name>
    <message>
        <source>Insecure address refused: %1</source>
        <translation>Alamat tidak aman ditolak: %1</translation>
    </message>
    <message>
        <source>Error downloading %1 (file too large)</source>
        <translation>Kesalahan saat mengunduh %1 (berkas terlalu besar)</translation>
    </message>
    <message>
        <source>Error downloading %1&lt;br/&gt;Error %2: %3</source>
        <translation>Kesalahan saat mengunduh %1&lt;br/&gt;Kesalahan %2: %3</translation>
    </message>
    <message>
        <source>Error downloading %1 (empty file?)</source>
        <translation>Kesalahan saat mengunduh %1 (berkas kosong?)</translation>
    </message>
    <message>
        <source>Could not read/decompress %1</source>
        <translation>Tidak dapat membaca/mengekstrak %1</translation>
    </message>
    <message>
        <source>Error creating file %1</source>
        <translation>Kesalahan saat membuat berkas %1</translation>
    </message>
    <message>
        <source>Error writing file %1</source>
        <translation>Kesalahan saat menulis berkas %1</translation>
    </message>
    <message>
        <source>Download timeout: %1</source>
        <translation>Waktu unduhan habis: %1</translation>
    </message>
</context>
<context>
    <name>VamoProcessor</name>
    <message>
        <source>Image #%1 returned by filter has %2 channels (should be at most 4)</source>
        <translation>Gambar #%1 yang dihasilkan filter memiliki %2 kanal (seharusnya paling banyak 4)</translation>
    </message>
    <message>
        <source>Image #%1 returned by filter has %2 channels
(should be at most 4)</source>
        <translation>Gambar #%1 yang dihasilkan filter memiliki %2 kanal
(seharusnya paling banyak 4)</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Form</source>
        <translation>Formulir</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Perkecil</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Perbesar</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>Atur ulang zoom</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>Peringatan: pratinjau mungkin tidak akurat (faktor zoom telah diubah)</translation>
    </message>
</context>
</TS>
