# web/wasi.js as an ES module (IN -> OUT): the script itself and an export of its function.
file(READ ${IN} script)
file(WRITE ${OUT} "${script}\nexport default vantorelWasi;\n")
