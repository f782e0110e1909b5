1;Banda Aceh
2;Lhokseumawe
3;Langsa
4;Sabang
5;Medan
6;Binjai
7;Pematangsiantar
8;Tebing Tinggi
9;Sibolga
10;Padang Sidempuan
11;Padang
12;Bukittinggi
13;Payakumbuh
14;Solok
15;Pekanbaru
16;Dumai
17;Jambi
18;Sungai Penuh
19;Palembang
20;Prabumulih
21;Lubuklinggau
22;Pagar Alam
23;Bengkulu
24;Bandar Lampung
25;Metro
26;Pangkalpinang
27;Batam
28;Tanjungpinang
29;Jakarta Pusat
30;Jakarta Utara
31;Jakarta Barat
32;Jakarta Selatan
33;Jakarta Timur
34;Kepulauan Seribu
35;Bandung
36;Bekasi
37;Bogor
38;Cimahi
39;Cirebon
40;Depok
41;Sukabumi
42;Tasikmalaya
43;Banjar
44;Semarang
45;Surakarta
46;Magelang
47;Salatiga
48;Pekalongan
49;Tegal
50;Yogyakarta
51;Sleman
52;Bantul
53;Surabaya
54;Malang
55;Batu
56;Kediri
57;Blitar
58;Madiun
59;Mojokerto
60;Pasuruan
61;Probolinggo
62;Sidoarjo
63;Jember
64;Banyuwangi
65;Serang
66;Cilegon
67;Tangerang
68;Tangerang Selatan
69;Denpasar
70;Badung
71;Mataram
72;Bima
73;Kupang
74;Pontianak
75;Singkawang
76;Palangka Raya
77;Banjarmasin
78;Banjarbaru
79;Samarinda
80;Balikpapan
81;Bontang
82;Tarakan
83;Manado
84;Bitung
85;Tomohon
86;Palu
87;Makassar
88;Parepare
89;Palopo
90;Kendari
91;Baubau
92;Gorontalo
93;Mamuju
94;Ambon
95;Tual
96;Ternate
97;Tidore Kepulauan
98;Jayapura
99;Manokwari
100;Merauke
101;Nabire
102;Wamena
103;Sorong
