#!/usr/bin/env python3
"""A small local site of message boards for the demo: three boards with posting forms.

Usage: board_site.py PORTFILE -- listens on 127.0.0.1 on a free port, writes the port into
PORTFILE, and serves until killed. Posted advertisements are kept in memory and listed on
each board's page.
"""
import html
import sys
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

BOARDS = {
    "1": ("Доска объявлений «Город»", "title", "text", "send"),
    "2": ("Барахолка", "subject", "message", "post"),
    "3": ("Всё продаётся", "zagolovok", "opisanie", "submit"),
}
POSTED = {key: [] for key in BOARDS}


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, body, status=200):
        data = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        parts = self.path.strip("/").split("/")
        if len(parts) == 2 and parts[0] == "board" and parts[1] in BOARDS:
            name, title, text, button = BOARDS[parts[1]]
            ads = "".join("<li>%s</li>" % html.escape(a) for a in POSTED[parts[1]])
            self.answer(
                "<html><head><title>%s</title></head><body><h1>%s</h1>"
                "<form action='/board/%s/post' method='post'>"
                "<p>Заголовок <input name='%s'></p><p>Текст <textarea name='%s'></textarea></p>"
                "<p>Категория <select name='category'><option value='1'>Авто</option>"
                "<option value='2'>Спорт и отдых</option><option value='3'>Недвижимость</option></select></p>"
                "<p>Телефон <input name='phone'></p><p>E-mail <input type='email' name='email'></p>"
                "<input type='submit' name='%s' value='Отправить'></form><ul>%s</ul></body></html>"
                % (name, name, parts[1], title, text, button, ads))
            return
        self.answer("<html><body>Нет такой страницы</body></html>", 404)

    def do_POST(self):
        parts = self.path.strip("/").split("/")
        length = int(self.headers.get("Content-Length", "0"))
        fields = urllib.parse.parse_qs(self.rfile.read(length).decode("utf-8", "replace"))
        if len(parts) == 3 and parts[0] == "board" and parts[1] in BOARDS:
            title_field = BOARDS[parts[1]][1]
            POSTED[parts[1]].append(fields.get(title_field, [""])[0])
            self.answer("<html><body>Объявление принято. <a href='/board/%s'>Назад</a></body></html>" % parts[1])
            return
        self.answer("<html><body>Нет такой страницы</body></html>", 404)


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    with open(sys.argv[1], "w") as f:
        f.write(str(server.server_address[1]))
    server.serve_forever()


if __name__ == "__main__":
    main()
